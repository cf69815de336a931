/*
 * Builds the welcome page once in the constructor and lets its owner change the picture and texts
 * afterwards. Titles and messages arrive as label markup and are converted to HTML on each call.
 * The buttons only raise the page's own signals, so what they start is decided by whoever connects
 * to them. The picture and the gap below it are shown and hidden together.
 */
#include "app/welcomeform.h"

#include "platform/base64text.h"
#include "platform/picturetext.h"
#include "platform/labelmarkup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button has no parent yet; adding it to the group's layout gives it one, which then deletes
// it.
QPushButton* FlatButton(const QString& Caption, const QString& Hint) {
    auto* button = new QPushButton(Caption);
    button->setFlat(true);
    button->setToolTip(Hint);
    button->setMinimumHeight(34);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TfrmWelcome::TfrmWelcome(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("frmWelcome"));
    // Without this a child widget would not paint the Window colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    // Black whatever the style: the page is the frame of the welcome picture.
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(225, 225, 225));
    p.setColor(QPalette::ButtonText, QColor(225, 225, 225));
    setPalette(p);

    imgMain = new QLabel;
    // With scaled contents the picture is stretched to exactly this size, whatever its own
    // proportions.
    imgMain->setFixedSize(550, 299);
    imgMain->setAlignment(Qt::AlignCenter);
    imgMain->setScaledContents(true);
    // Hidden until Init gets a picture that decodes.
    imgMain->hide();

    lblTitle = new QLabel;
    lblTitle->setTextFormat(Qt::RichText);
    lblTitle->setAlignment(Qt::AlignCenter);
    SetTitle(QStringLiteral("[B][SIZE=16]Ready for an adventure[/SIZE][/B]"));

    lblMessage = new QLabel;
    lblMessage->setTextFormat(Qt::RichText);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    // Must come before SetMessage, which works out the label's height from this width.
    lblMessage->setFixedWidth(640);
    SetMessage(QStringLiteral(
        "Take on the role of a party of adventurers, journeying through enchanted forests, dark dungeons, and "
        "towns. As you navigate this perilous map, you'll encounter a host of terrifying monsters, from vicious "
        "goblins to mighty dragons. Each battle challenges your tactical skills, requiring you to utilize your "
        "character's unique abilities and clever strategies to survive."));

    grpStarted = new QGroupBox(QStringLiteral("Get Started"));
    auto* buttons = new QHBoxLayout(grpStarted);
    btnNew = FlatButton(QStringLiteral("New Adventure"), QStringLiteral("New Adventure"));
    btnOpen = FlatButton(QStringLiteral("Open the Last Adventure"), QStringLiteral("Open Campaign"));
    btnOptions = FlatButton(QStringLiteral("Options"), QStringLiteral("Options"));
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOptions->setObjectName(QStringLiteral("btnOptions"));
    for (QPushButton* b : {btnNew, btnOpen, btnOptions})
        buttons->addWidget(b);
    // Signal to signal: a click is passed on with no handler in between.
    connect(btnNew, &QPushButton::clicked, this, &TfrmWelcome::NewAdventureClicked);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmWelcome::OpenAdventureClicked);
    connect(btnOptions, &QPushButton::clicked, this, &TfrmWelcome::OptionsClicked);

    // Picture, texts and buttons stay together in the middle of the page, so a
    // page without a picture (none stored, as on a first start) has no hole
    // where it would be.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one at the end share the spare height, which keeps the content
    // centred.
    layout->addStretch(1);
    layout->addWidget(imgMain, 0, Qt::AlignHCenter);
    // A widget rather than addSpacing, because a fixed spacing could not be hidden along with the
    // picture.
    FPictureSpace = new QWidget;
    FPictureSpace->setFixedHeight(16);
    FPictureSpace->hide();
    layout->addWidget(FPictureSpace);
    layout->addWidget(lblTitle, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(lblMessage, 0, Qt::AlignHCenter);
    layout->addSpacing(32);
    layout->addWidget(grpStarted, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void TfrmWelcome::HideStartButtons() { grpStarted->hide(); }

void TfrmWelcome::Init(const QString& PictureText) {
    // Stays null when there is no text or decoding fails, so both cases end in the plain page
    // below.
    QImage picture;
    if (!PictureText.trimmed().isEmpty()) {
        try {
            picture = Base64ToPNG(PictureText);
        } catch (const EBase64Error&) {
            picture = QImage();
        }
    }
    if (picture.isNull()) {
        // Drops the picture of an earlier Init as well, so the page can be reused without the old
        // one coming back.
        imgMain->clear();
        imgMain->hide();
        FPictureSpace->hide();
        return;
    }
    imgMain->setPixmap(QPixmap::fromImage(picture));
    imgMain->show();
    FPictureSpace->show();
}

void TfrmWelcome::SetTitle(const QString& Markup) { lblTitle->setText(LabelMarkupToHtml(Markup)); }

void TfrmWelcome::SetMessage(const QString& Markup) {
    // The text has to be set first, since the height below is measured from it. A later, longer
    // message therefore gets a taller label, and a shorter one shrinks it again.
    lblMessage->setText(LabelMarkupToHtml(Markup));
    // A word-wrapped label placed with an alignment gets its one-line height from
    // the layout; give it the height its width needs.
    lblMessage->setFixedHeight(lblMessage->heightForWidth(lblMessage->width()));
}

// Asks whether the picture would show once the page does, so the answer is right even while the
// page itself is still hidden; isVisible() would say false then.
bool TfrmWelcome::HasPicture() const { return imgMain->isVisibleTo(this); }
