#include "platform/labelmarkup.h"

#include <gtest/gtest.h>

TEST(LabelMarkupTest, TagsBecomeHtmlAndEverythingElseIsEscaped) {
    const struct {
        const char* Markup;
        const char* Html;
    } cases[] = {
        {"[B][SIZE=16]Ready for an adventure[/SIZE][/B]",
         "<b><span style=\"font-size:16pt\">Ready for an adventure</span></b>"},
        {"[COLOR=#808080]Party Gold: 0[/COLOR]", "<span style=\"color:#808080\">Party Gold: 0</span>"},
        {"[b]lower[/b] [I]i[/I]", "<b>lower</b> <i>i</i>"},
        {"<script>&", "&lt;script&gt;&amp;"},
        {"[COLOR=red\" onclick=\"x]bad[/COLOR]", "<span>bad</span>"},
        {"[SIZE=huge]x[/SIZE]", "<span>x</span>"},
        {"[UNKNOWN]kept", "[UNKNOWN]kept"},
        {"two\nlines", "two<br>lines"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelMarkupToHtml(QString::fromUtf8(c.Markup)).toStdString(), c.Html) << c.Markup;
}
