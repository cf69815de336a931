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

// Sets PULSE_SERVER for the life of the object.
class TScopedPulseServer {
public:
    explicit TScopedPulseServer(const QByteArray& Value) : FOld(qgetenv("PULSE_SERVER")), FHad(qEnvironmentVariableIsSet("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", Value);
    }
    ~TScopedPulseServer() {
        if (FHad)
            qputenv("PULSE_SERVER", FOld);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    QByteArray FOld;
    bool FHad;
};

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
    {
        TScopedPulseServer named("unix:" + QFile::encodeName(path));
        EXPECT_FALSE(SoundServerListening());  // nothing there
        const int server = Listen(path);
        EXPECT_TRUE(SoundServerListening());
        ::close(server);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_FALSE(SoundServerListening());  // left behind by a server that ended
    }
    {
        TScopedPulseServer named("tcp:sound.example:4713");  // a network server is taken on trust
        EXPECT_TRUE(SoundServerListening());
    }
}
