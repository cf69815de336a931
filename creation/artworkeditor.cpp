/*
 * Builds a page that shows one titled picture at a time and lets the user replace, save or revert
 * it through the data module. The title chosen in the list is the key for reading and storing, and
 * FPicture holds the picture in between. An opened file changes only the page until it is saved;
 * choosing another title or calling Init reads the stored picture again and drops it. dmData must
 * be in place before the first picture is read.
 */
#include "creation/artworkeditor.h"

#include "creation/guardedcommand.h"
#include "platform/picturetext.h"
#include "widgets/noteform.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"

#include <QComboBox>
#include <memory>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// These texts are the list's entries and also the keys the pictures are stored under, so a
// respelled title would no longer find a picture saved under the old one.
const QStringList& ArtTitles() {
    static const QStringList titles{"Welcome", "Dungeon Cleared", "Adventure Completed", "Party Defeated",
                                    "Create Adventure"};
    return titles;
}

// Decides both whether the Test button shows and whether TestArtWork goes on, which keeps the two
// in step.
bool HasTest(const QString& Title) {
    return Title == QLatin1String("Dungeon Cleared") || Title == QLatin1String("Adventure Completed");
}

} // namespace

TfrmArtWork::TfrmArtWork(QWidget* Parent) : THostedPage(Parent) {
    setWindowTitle(QStringLiteral("Art"));
    auto* layout = new QVBoxLayout(this);

    auto* prompts = new QHBoxLayout;
    btnNPC = new QPushButton(QStringLiteral("NPC"), this);
    btnMonster = new QPushButton(QStringLiteral("Monster"), this);
    btnParty = new QPushButton(QStringLiteral("Party"), this);
    prompts->addStretch(1);
    for (QPushButton* button : {btnNPC, btnMonster, btnParty})
        prompts->addWidget(button);
    prompts->addStretch(1);
    layout->addLayout(prompts);

    imgMain = new QLabel(this);
    imgMain->setAlignment(Qt::AlignCenter);
    imgMain->setMinimumSize(200, 150);
    // Ignored keeps the layout from following the pixmap's size. Otherwise each scaled picture
    // would set the label's least size, and the page could not shrink below the picture last
    // drawn.
    imgMain->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(imgMain, 1);

    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch(1);
    titleRow->addWidget(new QLabel(QStringLiteral("Image:"), this));
    cmbTitle = new QComboBox(this);
    cmbTitle->addItems(ArtTitles());
    cmbTitle->setFixedWidth(227);
    titleRow->addWidget(cmbTitle);
    btnOpen = new QPushButton(this);
    btnOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnOpen->setToolTip(QStringLiteral("Open"));
    titleRow->addWidget(btnOpen);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnRevert = new QPushButton(QStringLiteral("Revert"), this);
    layTest = new QWidget(this);
    auto* testLayout = new QHBoxLayout(layTest);
    testLayout->setContentsMargins(0, 0, 0, 0);
    btnTest = new QPushButton(QStringLiteral("Test"), layTest);
    testLayout->addWidget(btnTest);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnRevert);
    buttons->addWidget(layTest);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Matches the list's first title, "Welcome", which has no test; later changes of title set it
    // again.
    layTest->hide();

    // Connected only now because addItems selects the first title: with the signal already wired,
    // its handler would have run while layTest was still null. The first picture therefore waits
    // for Init.
    const auto guarded = [this](void (TfrmArtWork::*Handler)()) { return GuardedSlot(this, Handler); };
    connect(cmbTitle, &QComboBox::currentIndexChanged, this, guarded(&TfrmArtWork::cmbTitlePropertiesChange));
    connect(btnOpen, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnOpenClick));
    connect(btnSave, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnSaveClick));
    connect(btnRevert, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnRevertClick));
    connect(btnTest, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnTestClick));
    connect(btnNPC, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnNPCClick));
    connect(btnMonster, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnMonsterClick));
    connect(btnParty, &QPushButton::clicked, this, guarded(&TfrmArtWork::btnPartyClick));
}

void TfrmArtWork::Init() { ShowArtWork(); }

void TfrmArtWork::ShowPicture(const QImage& Picture) {
    // Kept unscaled, so a resize starts from the original and not from a copy already made
    // smaller, and Save stores the full size.
    FPicture = Picture;
    if (Picture.isNull()) {
        imgMain->clear();
        return;
    }
    // The ratio is kept, so an 800 by 400 picture in a 400 by 300 label is drawn 400 by 200. The
    // lower bound of 200 by 150 covers a label that has not been laid out yet.
    imgMain->setPixmap(QPixmap::fromImage(Picture).scaled(imgMain->size().expandedTo(QSize(200, 150)),
                                                          Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The picture follows the page's size.
void TfrmArtWork::resizeEvent(QResizeEvent* Event) {
    THostedPage::resizeEvent(Event);
    ShowPicture(FPicture);
}

void TfrmArtWork::ShowArtWork() {
    const QString text = dmData->GetArtWork(cmbTitle->currentText());
    // An empty text is not decoded; it gives the null picture, which clears the label.
    ShowPicture(text.isEmpty() ? QImage() : Base64ToPNG(text));
}

void TfrmArtWork::cmbTitlePropertiesChange() {
    layTest->setVisible(HasTest(cmbTitle->currentText()));
    ShowArtWork();
}

void TfrmArtWork::btnOpenClick() {
    const QImage picture = OpenPictureFile(this, QStringLiteral("The picture could not be read: "));
    // A null result leaves the picture on show, and FPicture with it, as they were.
    if (!picture.isNull())
        ShowPicture(picture);
}

void TfrmArtWork::btnSaveClick() {
    // An empty box stores the empty text, which brings the built-in picture back.
    RunStep(QStringLiteral("The picture could not be saved"), [this] {
        dmData->SaveArtWork(cmbTitle->currentText(), FPicture.isNull() ? QString() : PNGToBase64(FPicture));
    });
}

void TfrmArtWork::btnRevertClick() {
    RunStep(QStringLiteral("The built-in picture could not be brought back"),
            [this] { dmData->SaveArtWork(cmbTitle->currentText(), QString()); });
    // FPicture still holds the replaced picture, so the title is read again to show what is stored
    // now.
    ShowArtWork();
}

void TfrmArtWork::TestArtWork() {
    // This method is public and can be called while the button is hidden, so the title is tested
    // here as well.
    if (!HasTest(cmbTitle->currentText())) {
        UserPrompts().ShowMessage(this, QStringLiteral("No test for this image."));
        return;
    }
    // Until SetShowAward has handed in a function, the test does nothing.
    if (!FShowAward)
        return;
    FShowAward(this, cmbTitle->currentText());
}

// Prompt refers to the data module's own field, so the new text must be assigned before
// SaveArtPrompts, which is given no text to store.
void TfrmArtWork::EditArtPrompt(QString& Prompt) {
    Prompt = TfrmNote::EditText(this, Prompt);
    RunStep(QStringLiteral("The art prompt could not be saved"), [] { dmData->SaveArtPrompts(); });
}

void TfrmArtWork::btnNPCClick() { EditArtPrompt(dmData->NPCArtPrompt.Prompt); }
void TfrmArtWork::btnMonsterClick() { EditArtPrompt(dmData->MonsterArtPrompt.Prompt); }
void TfrmArtWork::btnPartyClick() { EditArtPrompt(dmData->PartyArtPrompt.Prompt); }
