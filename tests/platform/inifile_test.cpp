/*
 * Checks the settings file through real files in a temporary folder, comparing both the values
 * read and the exact text on disk. Each read takes what the file holds at that moment, and a
 * normal write goes to disk at once, so several objects on one path agree. Values held back wait
 * in the object until the next write or an explicit flush carries them out. Names match without
 * case, and a write keeps the lines it does not concern.
 */
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest makes a new fixture for each test, so each one starts with an empty folder and no
// settings file.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path() const { return Dir.filePath("Adventures.ini"); }

    // Replaces the whole file, since opening for writing alone truncates it. A failed ASSERT
    // leaves only this helper, and the test goes on.
    void WriteFile(const QByteArray& Text) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }
    // A file that cannot be opened gives an empty array, so a missing file and an empty one look
    // alike here.
    QByteArray FileText() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("AI", "Image Model", "dall-e-3"), "dall-e-3");
    EXPECT_EQ(ini.ReadInteger("Options", "Width", 1400), 1400);
    EXPECT_TRUE(ini.ReadBool("Sound", "Loops", true));
    EXPECT_FALSE(ini.SectionExists("AI"));
    EXPECT_FALSE(QFile::exists(Path()));

    // The first write creates file and section together, with no blank line ahead of the first
    // section.
    ini.WriteInteger("Options", "Width", 1280);
    EXPECT_EQ(FileText(), "[Options]\nWidth=1280\n");
}

TEST_F(IniFileTest, NamesMatchWithoutCaseAndKeepInnerBlanks) {
    // Windows line ends and blanks around the first equals sign, to show what a rewrite does: the
    // text expected below has plain line feeds and no such blanks, even on the line that was not
    // changed.
    WriteFile("[AI]\r\nCreative GTP Model = gpt-4.1\r\nLow Cost GTP Model=gpt-5-nano\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("ai", "creative gtp model", ""), "gpt-4.1");
    EXPECT_EQ(ini.ReadString("AI", "LOW COST GTP MODEL", ""), "gpt-5-nano");
    // Blanks inside a name count, so this spelling is another key and gives the default.
    EXPECT_EQ(ini.ReadString("AI", "CreativeGTPModel", "none"), "none");
    EXPECT_TRUE(ini.SectionExists("Ai"));

    // Writing under another spelling updates the existing line in place.
    ini.WriteString("ai", "CREATIVE GTP MODEL", "gpt-5");
    EXPECT_EQ(ini.ReadSection("AI"), (QStringList{"Creative GTP Model", "Low Cost GTP Model"}));
    EXPECT_EQ(ini.ReadSections(), QStringList{"AI"});
    EXPECT_EQ(FileText(), "[AI]\nCreative GTP Model=gpt-5\nLow Cost GTP Model=gpt-5-nano\n");
}

TEST_F(IniFileTest, ValueKeepsEverythingAfterTheFirstEqualsSign) {
    TIniFile ini(Path());
    // The text holds equals signs of its own. Only the first one on the line separates name and
    // value, so "Expr=a=b=c" reads back as "a=b=c".
    const QString sealed = "sealed:v1:QUJD+/ab==";
    ini.WriteString("API", "Key", sealed);
    EXPECT_EQ(ini.ReadString("API", "Key", ""), sealed);
    ini.WriteString("API", "Expr", "a=b=c");
    EXPECT_EQ(TIniFile(Path()).ReadString("api", "expr", ""), "a=b=c");
}

TEST_F(IniFileTest, EveryWriteReachesTheDiskAtOnce) {
    TIniFile writer(Path());
    // The two objects share nothing but the path, so what the reader sees must have come from the
    // disk.
    TIniFile reader(Path());
    writer.WriteBool("Options", "AutoGenerateImages", false);
    EXPECT_FALSE(reader.ReadBool("Options", "AutoGenerateImages", true));
    writer.WriteString("Sound", "GMVoice", "alloy");
    EXPECT_EQ(reader.ReadString("Sound", "GMVoice", "None"), "alloy");
    EXPECT_TRUE(FileText().contains("GMVoice=alloy"));

    // A hand edit between two reads is seen by the next read.
    WriteFile("[Sound]\nGMVoice=echo\n");
    EXPECT_EQ(writer.ReadString("Sound", "GMVoice", "None"), "echo");
}

TEST_F(IniFileTest, BooleansAndIntegersFallBackToTheDefault) {
    // A number has to be whole: "12x" is not read as 12 but gives the default 1400, while " -5 "
    // is trimmed to -5. For a boolean, 0 is false, 2 is true, and "abc" gives the default.
    WriteFile("[Sound]\nLoops=abc\nEffects=0\nGMVoice=2\nEmpty=\n[Options]\nWidth=12x\nHeight= -5 \n");
    TIniFile ini(Path());
    EXPECT_TRUE(ini.ReadBool("Sound", "Loops", true));
    EXPECT_FALSE(ini.ReadBool("Sound", "Effects", true));
    EXPECT_TRUE(ini.ReadBool("Sound", "GMVoice", false));
    EXPECT_FALSE(ini.ReadBool("Sound", "Empty", false));
    // The key is present with nothing after its equals sign, so the default "x" is not used.
    EXPECT_EQ(ini.ReadString("Sound", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadInteger("Options", "Width", 1400), 1400);
    EXPECT_EQ(ini.ReadInteger("Options", "Height", 900), -5);
    ini.WriteBool("Sound", "Loops", true);
    EXPECT_TRUE(FileText().contains("Loops=1\n"));
}

TEST_F(IniFileTest, NewKeysJoinTheirSectionAndOtherLinesStay) {
    WriteFile("; written by hand\n[Options]\nWidth=1400\n\n[Sound]\nLoops=1\n");
    TIniFile ini(Path());
    // The new key goes after the last setting of its section and ahead of the blank line, so the
    // gap before [Sound] stays where it was.
    ini.WriteInteger("Options", "Height", 900);
    // A section that does not exist yet is added at the end, with a blank line before it.
    ini.WriteString("Layout", "imgHeight", "46");
    EXPECT_EQ(FileText(),
              "; written by hand\n[Options]\nWidth=1400\nHeight=900\n\n[Sound]\nLoops=1\n\n[Layout]\nimgHeight=46\n");
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
    // The section occurs twice, in different case, and both copies hold the key. Deleting has to
    // remove it from both, or the second copy would come to light as the value.
    WriteFile("[API]\nKey=abc\nOther=1\n[AI]\nImage Model=x\n[api]\nKey=second copy\n");
    TIniFile ini(Path());
    ini.DeleteKey("api", "KEY");
    EXPECT_FALSE(ini.ValueExists("API", "Key"));
    EXPECT_EQ(ini.ReadInteger("API", "Other", 0), 1);
    ini.DeleteKey("API", "Missing"); // nothing to do, no error

    // Erasing also takes both copies, together with the key "Other", and leaves the section
    // between them alone.
    ini.EraseSection("API");
    EXPECT_FALSE(ini.SectionExists("API"));
    EXPECT_EQ(ini.ReadString("AI", "Image Model", ""), "x");
    EXPECT_EQ(FileText(), "[AI]\nImage Model=x\n");
}

TEST_F(IniFileTest, LineBreaksInAValueCannotForgeAnotherSetting) {
    TIniFile ini(Path());
    // Written as it stands, this value would become three lines and open a section of its own.
    // Each line break turns into a blank, so "[API]" stays in the middle of a value.
    ini.WriteString("AI", "Image Model", "dall-e-3\n[API]\nKey=stolen");
    EXPECT_FALSE(ini.SectionExists("API"));
    EXPECT_EQ(ini.ReadString("AI", "Image Model", ""), "dall-e-3 [API] Key=stolen");
}

TEST_F(IniFileTest, NamesThatCannotBeStoredAndUnwritableFilesRaise) {
    TIniFile ini(Path());
    // Such a name could not be read back: "a=b" with the value "x" gives the line "a=b=x", which
    // means "a" with "b=x". A "]" would end the section header early.
    EXPECT_THROW(ini.WriteString("AI", "a=b", "x"), EIniFileError);
    EXPECT_THROW(ini.WriteString("A]I", "Key", "x"), EIniFileError);
    EXPECT_THROW(ini.WriteString("", "Key", "x"), EIniFileError);

    // With the folder missing a write raises, while a read falls back to its default as for a
    // missing file.
    TIniFile nowhere(Dir.filePath("no-such-folder/Adventures.ini"));
    EXPECT_THROW(nowhere.WriteString("AI", "Key", "x"), EIniFileError);
    EXPECT_EQ(nowhere.ReadString("AI", "Key", "d"), "d");
}

TEST_F(IniFileTest, AHeldBackValueGoesOutWithTheNextWriteWhateverItIs) {
    WriteFile("[API]\nKey=clear\n[Options]\nWidth=1000\n");
    {
        TIniFile ini(Path());
        ini.WriteStringWithNextWrite("API", "Key", "sealed");
        EXPECT_EQ(FileText(), "[API]\nKey=clear\n[Options]\nWidth=1000\n"); // not on its own
        EXPECT_EQ(ini.ReadString("API", "Key", ""), "clear");               // reads see the disk
        ini.WriteInteger("Options", "Width", 1200);
        EXPECT_EQ(FileText(), "[API]\nKey=sealed\n[Options]\nWidth=1200\n");
        EXPECT_FALSE(ini.HasPendingWrites());
    }
    {
        TIniFile ini(Path());
        ini.WriteStringWithNextWrite("API", "Key", "again");
        // A deletion is a write too, so it carries the held-back value out. The emptied section
        // keeps its header.
        ini.DeleteKey("Options", "Width");
        EXPECT_EQ(FileText(), "[API]\nKey=again\n[Options]\n");
        // With no other write to follow, WritePending is what brings the held-back value to the
        // disk.
        ini.WriteStringWithNextWrite("API", "Key", "at once");
        ini.WritePending();
        EXPECT_EQ(FileText(), "[API]\nKey=at once\n[Options]\n");
    }
    {
        // A later write of the same value wins over the held-back one.
        TIniFile ini(Path());
        ini.WriteStringWithNextWrite("API", "Key", "held");
        // The held value must be dropped here, or it would overwrite "typed" on its way out.
        ini.WriteString("API", "Key", "typed");
        EXPECT_EQ(ini.ReadString("API", "Key", ""), "typed");
    }
}

TEST_F(IniFileTest, AHeldBackValueStaysPendingWhenTheWriteFails) {
    // A folder under the file's own name makes every write fail, whoever runs the test.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Adventures.ini")); // no file can be written in its place
    TIniFile ini(Path());
    ini.WriteStringWithNextWrite("API", "Key", "sealed");
    // The held value may be forgotten only once it is on disk. Both the ordinary write and the
    // explicit flush fail, and it is still pending after them.
    EXPECT_THROW(ini.WriteInteger("Options", "Width", 1), EIniFileError);
    EXPECT_THROW(ini.WritePending(), EIniFileError);
    EXPECT_TRUE(ini.HasPendingWrites());
}
