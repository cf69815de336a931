/*
 * Plays short files through TMediaSpeechPlayer and checks when its finished handler runs: once
 * after a playback that ends by itself, even for bytes that are no sound, and not after Stop. The
 * files are written to a temporary folder first, and WaitFor runs the event loop while a test
 * waits for the handler.
 */
#include "play/mediaspeechplayer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A tenth of a second of silence as a WAV file.
QByteArray SilentWav() {
    const quint32 rate = 8000, samples = 800;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The size counts what follows this field: 36 bytes of headers and 800 samples of 2 bytes,
    // 1636 in all.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // PCM, one channel, 16 bits: 8000 samples of 2 bytes make 16000 bytes a second.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    wav.append(QByteArray(samples * 2, '\0'));
    return wav;
}

// Flag is a reference, so that a handler run by processEvents can end the wait early; the result
// is false when Ms runs out first.
bool WaitFor(const bool& Flag, int Ms) {
    QElapsedTimer timer;
    timer.start();
    while (!Flag && timer.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return Flag;
}

// Whether or not the machine has a sound device, a playback ends and says so,
// so that the voice never waits for ever.
TEST(MediaSpeechPlayerTest, PlaybackEndsAndReportsOnce) {
    QTemporaryDir dir;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"silence.wav", SilentWav()}, {"broken.mp3", QByteArray("not sound at all")}};
    for (const auto& c : cases) {
        QString path = dir.filePath(c.Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();

        TMediaSpeechPlayer player;
        int finished = 0;
        bool done = false;
        player.SetFinishedHandler([&] {
            ++finished;
            done = true;
        });
        player.Play(path);
        EXPECT_TRUE(player.IsPlaying()) << c.Name;
        EXPECT_TRUE(WaitFor(done, 10000)) << c.Name;
        // Nothing sets this flag, so the wait lasts its full 200 ms and a second report would be
        // counted.
        bool never = false;
        WaitFor(never, 200);
        EXPECT_EQ(finished, 1) << c.Name;
        EXPECT_FALSE(player.IsPlaying()) << c.Name;
    }
}

TEST(MediaSpeechPlayerTest, StopEndsWithoutReport) {
    QTemporaryDir dir;
    QString path = dir.filePath("silence.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SilentWav());
    file.close();
    TMediaSpeechPlayer player;
    bool done = false;
    player.SetFinishedHandler([&] { done = true; });
    player.Play(path);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    WaitFor(done, 500);
    EXPECT_FALSE(done);
    EXPECT_TRUE(QFile::remove(path)); // the player let go of the file
}

} // namespace
