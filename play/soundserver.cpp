#include "play/soundserver.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// True when a server accepts a connection on the local socket Path; a socket
// file left behind by a server that ended does not count.
bool AcceptsConnection(const QString& Path) {
    const QByteArray Native = QFile::encodeName(Path);
    sockaddr_un Address{};
    if (Native.isEmpty() || static_cast<size_t>(Native.size()) >= sizeof(Address.sun_path))
        return false;
    Address.sun_family = AF_UNIX;
    std::memcpy(Address.sun_path, Native.constData(), static_cast<size_t>(Native.size()));
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0)
        return false;
    const bool Connected = ::connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
    ::close(Socket);
    return Connected;
}

} // namespace

bool SoundServerListening() { return SoundServerListening(qEnvironmentVariable("PULSE_SERVER")); }

bool SoundServerListening(const QString& PulseServer) {
    // A server named by the user: a socket path ("unix:/path" or "/path") is
    // checked, any other address (a host over the network) is trusted.
    const QString Named = PulseServer.trimmed();
    if (!Named.isEmpty()) {
        for (const QString& Entry : Named.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QString Path = Entry;
            if (Path.startsWith(QStringLiteral("unix:")))
                Path = Path.mid(5);
            if (!Path.startsWith(QLatin1Char('/')) || AcceptsConnection(Path))
                return true;
        }
        return false;
    }
    QStringList Candidates;
    const QString RuntimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!RuntimeDir.isEmpty())
        Candidates << QDir(RuntimeDir).filePath(QStringLiteral("pulse/native"));
    Candidates << QStringLiteral("/run/user/%1/pulse/native").arg(::getuid());
    Candidates << QStringLiteral("/var/run/pulse/native"); // a system-wide server
    for (const QString& Path : Candidates)
        if (AcceptsConnection(Path))
            return true;
    return false;
}

bool SoundServerAvailable() {
    static const bool Available = SoundServerListening();
    return Available;
}
