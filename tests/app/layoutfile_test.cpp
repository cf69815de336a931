// The play screen's docking layout in AdventuresLayout.ini.
#include "app/layoutfile.h"
#include "platform/inifile.h"
#include "play/mapform.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LayoutFileTest, ALayoutSavedIsRestoredAndTheFileHoldsNothingElse) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(cLayoutFileName);
    TfrmMapForm saved;
    saved.resize(1200, 800);
    saved.show();
    saved.removeDockWidget(saved.docPanelLog);
    saved.addDockWidget(Qt::RightDockWidgetArea, saved.docPanelLog);
    saved.docPanelLog->show();
    saved.docPanelParty->hide();
    {
        // The inner braces close this file object before the save. The planted "Stale" section
        // lets the section list below prove that saving replaces the old content instead of
        // merging with it.
        TIniFile old(file);
        old.WriteString("Stale", "Key", "from an older version");
    }
    SaveDockLayout(saved, file);
    EXPECT_EQ(TIniFile(file).ReadSections(), QStringList{QStringLiteral("Layout")});

    TfrmMapForm restored;
    restored.resize(1200, 800);
    restored.show();
    // A failed load ends the test here, since the two checks after it would then compare the
    // untouched design.
    ASSERT_TRUE(LoadDockLayout(restored, file));
    EXPECT_EQ(restored.dockWidgetArea(restored.docPanelLog), Qt::RightDockWidgetArea);
    EXPECT_FALSE(restored.docPanelParty->isVisible());
}

TEST(LayoutFileTest, AMissingOrBrokenFileLeavesTheDesign) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(cLayoutFileName);
    TfrmMapForm form;
    EXPECT_FALSE(LoadDockLayout(form, file));
    // Two kinds of broken state are tried: text that does not decode, then valid base64 whose
    // bytes are no dock state.
    TIniFile(file).WriteString("Layout", "State", "%%% not base64 %%%");
    EXPECT_FALSE(LoadDockLayout(form, file));
    TIniFile(file).WriteString("Layout", "State", QString::fromLatin1(QByteArray("garbage").toBase64()));
    EXPECT_FALSE(LoadDockLayout(form, file));
    // After three refused loads the log panel is still at the bottom.
    EXPECT_EQ(form.dockWidgetArea(form.docPanelLog), Qt::BottomDockWidgetArea);
}
