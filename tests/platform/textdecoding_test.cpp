// Text files written elsewhere: the byte-order marks, plain UTF-8, and the
// Windows-1252 fallback for bytes that are not UTF-8.
#include "platform/textdecoding.h"
#include "world/adventurefile.h"

#include <gtest/gtest.h>

TEST(TextDecodingTest, MarksSelectTheEncodingElseUtf8ElseWindows1252) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QString Expected;
    };
    // clang-format off
    const TCase cases[] = {
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBFOak\xC3\xA9", 8), QString::fromUtf8("Oak\xC3\xA9")},
        {"UTF-16 LE mark", QByteArray("\xFF\xFEO\0k\0", 6), QStringLiteral("Ok")},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0O\0k", 6), QStringLiteral("Ok")},
        {"plain UTF-8", QByteArray("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9")},
        {"Windows-1252 bytes", QByteArray("\x93Hi\x94 \x80 \xE9"), QString::fromUtf8("\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x82\xAC \xC3\xA9")},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecodeTextFile(c.Bytes), c.Expected);
    }
}

TEST(TextDecodingTest, AdventureFilesCarryTheirPasswordOnTheFirstLine) {
    const QString json = QStringLiteral("{\"Title\": \"Vale\"}");
    const QString body = QString::fromLatin1(json.toUtf8().toBase64());
    // Broken in two lines, as the editor writes long texts.
    const QString lines = body.left(10) + "\r\n" + body.mid(10);
    const TAdventureFile withPassword =
        ParseAdventureFile(QString::fromLatin1(QByteArray("s3cret").toBase64()) + "\r\n" + lines, true);
    EXPECT_EQ(withPassword.Password, "s3cret");
    EXPECT_EQ(withPassword.JSON, json);
    const TAdventureFile without = ParseAdventureFile("\r\n" + lines, true);
    EXPECT_TRUE(without.Password.isEmpty());
    EXPECT_EQ(without.JSON, json);
    EXPECT_EQ(ParseAdventureFile(json, false).JSON, json);
}
