#include "play/soundserver.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A local socket at Path that listens until closed.
int Listen(const QString& Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(Path);
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(s, 4), 0);
    return s;
}

} // namespace

TEST(SoundServer, OnlyASocketThatAcceptsCountsAsAServer) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("native"));
    const QString named = "unix:" + path;
    EXPECT_FALSE(SoundServerListening(named)); // nothing there
    const int server = Listen(path);
    EXPECT_TRUE(SoundServerListening(named));
    ::close(server);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(SoundServerListening(named));                   // left behind by a server that ended
    EXPECT_TRUE(SoundServerListening("tcp:sound.example:4713")); // a network server is taken on trust
}
