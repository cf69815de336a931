/*
 * Shows a picture in a fixed-size window that accepts itself after a second. The base class does
 * the work, and the two subclasses supply caption, art work title and size. Init is separate from
 * construction and must be called before the window is shown, as ShowAward does, or it stays
 * without a picture.
 */
#include "play/awardforms.h"

#include "platform/base64text.h"
#include "platform/picturetext.h"
#include "storage/datamodule.h"
#include "widgets/userprompts.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

TfrmAward::TfrmAward(QWidget* Parent, const QString& Caption, const QString& ArtWorkTitle, QSize ClientSize)
    : QDialog(Parent), FArtWorkTitle(ArtWorkTitle) {
    setWindowTitle(Caption);
    setFixedSize(ClientSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgMain = new QLabel;
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setAlignment(Qt::AlignCenter);
    // The picture is stretched to fill the label, whatever its own proportions.
    imgMain->setScaledContents(true);
    layout->addWidget(imgMain);
    // Started with the window: it closes one second after it opens.
    tmrClose = new QTimer(this);
    tmrClose->setInterval(1000);
    tmrClose->start();
    connect(tmrClose, &QTimer::timeout, this, [this] {
        // The timer repeats by default; stopping it keeps accept from being called again.
        tmrClose->stop();
        accept();
    });
}

// With no open database, no stored text or an unreadable picture, the label stays empty and the
// window still opens and closes as usual.
void TfrmAward::Init() {
    if (!dmData || !dmData->IsOpen())
        return;
    const QString text = dmData->GetArtWork(FArtWorkTitle);
    if (text.trimmed().isEmpty())
        return;
    try {
        const QImage picture = Base64ToPNG(text);
        if (!picture.isNull())
            imgMain->setPixmap(QPixmap::fromImage(picture));
    } catch (const EBase64Error&) {
        // A damaged picture leaves the window plain.
    }
}

// The caption and the title the art work is stored under differ here, so changing one must not
// change the other.
TfrmQuestCompleted::TfrmQuestCompleted(QWidget* Parent)
    : TfrmAward(Parent, QStringLiteral(" Mini Adventure Completed!"), QStringLiteral("Adventure Completed"),
                QSize(510, 321)) {}

TfrmDungeonCleared::TfrmDungeonCleared(QWidget* Parent)
    : TfrmAward(Parent, QStringLiteral("Dungeon Cleared"), QStringLiteral("Dungeon Cleared"), QSize(475, 301)) {}

void ShowAward(QWidget* Parent, const QString& Title) {
    // The award window itself: it reads the stored picture, not one open in an editor.
    std::unique_ptr<TfrmAward> award;
    if (Title == QLatin1String("Dungeon Cleared"))
        award = std::make_unique<TfrmDungeonCleared>(Parent);
    else
        award = std::make_unique<TfrmQuestCompleted>(Parent);
    award->Init();
    UserPrompts().ExecModal(*award);
}
