/*
 * Builds a small dialog of three bounded counts and a list of maps, with an OK button that accepts
 * it. The constructor leaves the map list empty; Init fills it from the stored templates and has
 * to be called before the dialog is shown. The answers are read straight from the public controls.
 */
#include "creation/dungeoncrawlform.h"

#include "platform/labelmarkup.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "widgets/integerbox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <mutex>

namespace {

QSpinBox* CountEdit(QWidget* Parent, const QString& Caption, int Value, int Minimum) {
    auto* edit = new QSpinBox(Parent);
    // Set before the value, since a spin box clamps a value to the range it has at that moment.
    edit->setRange(Minimum, 99);
    edit->setValue(Value);
    ExplainRefusals(*edit, Caption);
    return edit;
}

} // namespace

TfrmDungeonCrawl::TfrmDungeonCrawl(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Dungeon Crawl"));
    resize(603, 381);
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(
        QStringLiteral("Dungeon Crawls are completed when all the dungeons have been cleared.  While there may be "
                       "quests in the adventure, there are no required quests to complete the game.  Dungeon challenge "
                       "levels are spread out over the map.  You can specify the minimum number of villages, keep and "
                       "dungeons."),
        this);
    about->setWordWrap(true);
    layout->addWidget(about);
    auto* counts = new QFormLayout();
    // At least one dungeon is asked for, as a crawl ends when the dungeons are cleared; keeps and
    // villages may be 0.
    edtDungeonCount = CountEdit(this, QStringLiteral("Dungeon Count"), 5, 1);
    edtKeepCount = CountEdit(this, QStringLiteral("Keep Count"), 1, 0);
    edtVillageCount = CountEdit(this, QStringLiteral("Village Count"), 2, 0);
    counts->addRow(QStringLiteral("Dungeon Count:"), edtDungeonCount);
    counts->addRow(QStringLiteral("Keep Count:"), edtKeepCount);
    counts->addRow(QStringLiteral("Village Count:"), edtVillageCount);
    layout->addLayout(counts);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    layout->addWidget(separator);
    auto* hint = new QLabel(LabelMarkupToHtml(QStringLiteral(
                                "You can optionally pick an active wilderness map with locations [B]links [/B]to help "
                                "fill in the location counts.")),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* wilderness = new QFormLayout();
    cmbWilderness = new QComboBox(this);
    wilderness->addRow(QStringLiteral("Wilderness:"), cmbWilderness);
    layout->addLayout(wilderness);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    // OK is the one button; closing the window in another way rejects the dialog.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TfrmDungeonCrawl::Init() {
    // Cleared first, so a second call does not list the maps twice, and without a data module the
    // list stays empty.
    cmbWilderness->clear();
    if (!dmData)
        return;
    // Held while the templates are walked, so that a thread taking the same lock cannot change the
    // list under the loop. The combo box gets titles only, so no template pointer is kept once the
    // lock is released.
    std::lock_guard guard(dmData->Lock());
    for (const TPromptItem* Item : dmData->PromptItems())
        if (Item->Category == QLatin1String("Wilderness") && Item->Active && !Item->IncludedLinks.isEmpty())
            cmbWilderness->addItem(Item->Title);
    // Picking a map is optional, so none is chosen until the user picks one.
    cmbWilderness->setCurrentIndex(-1);
}
