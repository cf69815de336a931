// The export files as written and read back by the import: both forms in one
// place, so a change to one side shows here.
#include "platform/textdecoding.h"
#include "world/adventurefile.h"

#include <QList>

#include <gtest/gtest.h>

TEST(AdventureFile, TheAdventureFileReadsBackWhateverTheLengths) {
    const QString json57 = QString(57 * 3 - 2, QLatin1Char('x')).prepend("{").append("}");
    struct Case {
        QString Password;
        QString JSON;
    } cases[] = {
        {QString(57, QLatin1Char('p')), R"({"Title":"Short"})"},
        {"", R"({"Title":"No password"})"},
        {"s3cret", json57},
        {u"Ærø"_qs, u"{\"Title\":\"Þórsmörk – Ælfheim\"}"_qs},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = AdventureFileBytes(c.Password, c.JSON);
        const QList<QByteArray> lines = bytes.split('\n');
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(lines[0].trimmed())), c.Password);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        for (const QByteArray& line : lines.mid(1))
            EXPECT_LE(line.trimmed().size(), 76);
        // Read back as the main window's import reads a file.
        const TAdventureFile back = ParseAdventureFile(DecodeTextFile(bytes), true);
        EXPECT_EQ(back.Password, c.Password);
        EXPECT_EQ(back.JSON, c.JSON);
    }
    ASSERT_EQ(json57.toUtf8().size() % 57, 0);
    EXPECT_TRUE(AdventureFileBytes("s3cret", json57).endsWith("\r\n\r\n"));
    EXPECT_FALSE(AdventureFileBytes("s3cret", "{}").endsWith("\r\n\r\n"));
    EXPECT_TRUE(AdventureFileBytes("", "{}").startsWith("\r\n"));
    for (char b : AdventureFileBytes(u"Ærø"_qs, u"Þ"_qs))
        EXPECT_LT(static_cast<unsigned char>(b), 128);
}

TEST(AdventureFile, TheJSONFileIsUtf8WithAMarkAndCrLfLines) {
    const QByteArray bytes = JSONFileBytes(u"{\n\"Title\": \"Þór\"\n}"_qs);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\r\n"));
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).remove('\r'), u"{\n\"Title\": \"Þór\"\n}\n"_qs);
    // The import honours the mark: the text comes back without it, letters intact.
    EXPECT_EQ(ParseAdventureFile(DecodeTextFile(bytes), false).JSON.remove('\r'), u"{\n\"Title\": \"Þór\"\n}\n"_qs);
}
