// The navigation item "Prompts" shows the prompt editor page, freshly loaded.
#include "app/mainform.h"
#include "creation/gridview.h"
#include "creation/prompteditor.h"
#include "storage/promptitem.h"
#include "tests/app/appfixture.h"

#include <QAction>
#include <QToolBar>

TEST_F(AppTest, ThePromptsItemShowsThePromptEditorWithTheStoredTemplates) {
    Start();
    TPromptItem village;
    village.Title = "Oakvale";
    village.Category = "Village";
    // Saved behind the editor's back, after Start(), so the row count below holds only if showing
    // the page loads the templates again.
    Data->SavePrompt(&village);
    auto* editor = Main->findChild<TfrmPromptEditor*>();
    ASSERT_NE(editor, nullptr);
    // Asks about visibility relative to the main window, which works even while that window is not
    // on screen.
    EXPECT_FALSE(editor->isVisibleTo(Main.get()));
    QAction* prompts = nullptr;
    for (QAction* action : Main->findChild<QToolBar*>("nbMain")->actions())
        if (action->text() == "Prompts")
            prompts = action;
    ASSERT_NE(prompts, nullptr);
    prompts->trigger();
    EXPECT_TRUE(editor->isVisibleTo(Main.get()));
    // Equal counts could both be zero, which the next check rules out.
    EXPECT_EQ(editor->tvPrompt->RowCount(), int(Data->PromptItems().size()));
    EXPECT_GE(editor->tvPrompt->RowCount(), 1);
}
