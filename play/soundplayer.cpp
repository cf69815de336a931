#include "play/soundplayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

class TEffectSoundPlayer : public TSoundPlayer {
public:
    bool Play(const QString& FileName, bool Loop) override {
        // A new effect object per sound: setting a new source on a playing one
        // may let the old sound run on until the new one has loaded.
        FEffect = std::make_unique<QSoundEffect>();
        FEffect->setSource(QUrl::fromLocalFile(FileName));
        FEffect->setLoopCount(Loop ? QSoundEffect::Infinite : 1);
        if (FEffect->status() == QSoundEffect::Error)
            return false;
        FEffect->play(); // starts once the file has loaded
        return true;
    }
    void Stop() override {
        if (FEffect)
            FEffect->stop();
        FEffect.reset();
    }

private:
    std::unique_ptr<QSoundEffect> FEffect;
};

} // namespace

std::unique_ptr<TSoundPlayer> MakeSoundPlayer() { return std::make_unique<TEffectSoundPlayer>(); }
