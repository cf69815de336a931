#include "platform/secretstore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString ApiKey = "sk-test-0123456789abcdefABCDEF";

class SecretStoreTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Folder() const { return Dir.filePath("config/torvel-adventures"); }

    static mode_t ModeOf(const QString& Path) {
        struct stat info {};
        ::stat(QFile::encodeName(Path).constData(), &info);
        return info.st_mode & 0777;
    }
};

struct TUnsealed {
    QString Secret;
    bool WasSealed = false;
    bool Failed = false;
};

TUnsealed Unseal(const TSecretStore& Store, const QString& Stored) {
    TUnsealed r;
    r.Secret = Store.UnsealSecret(Stored, r.WasSealed, &r.Failed);
    return r;
}

} // namespace

TEST_F(SecretStoreTest, SealsUnderAPrivateKeyFileAndOpensAgain) {
    TSecretStore store(Folder());
    const QString sealed = store.SealSecret(ApiKey);
    EXPECT_TRUE(sealed.startsWith(TSecretStore::SealedPrefix()));
    EXPECT_FALSE(sealed.contains("sk-test"));
    EXPECT_NE(store.SealSecret(ApiKey), sealed) << "each seal takes a fresh nonce";

    EXPECT_EQ(QFileInfo(store.KeyFileName()).size(), 32);
    EXPECT_EQ(ModeOf(store.KeyFileName()), 0600u);
    EXPECT_EQ(ModeOf(Folder()), 0700u);

    const TUnsealed opened = Unseal(TSecretStore(Folder()), sealed);
    EXPECT_EQ(opened.Secret, ApiKey);
    EXPECT_TRUE(opened.WasSealed);
    EXPECT_FALSE(opened.Failed);

    const QString unicode = QString::fromUtf8("ключ-✓");
    EXPECT_EQ(Unseal(store, store.SealSecret(unicode)).Secret, unicode);
}

TEST_F(SecretStoreTest, AKeyKeptInTheClearComesBackToBeResealed) {
    TSecretStore store(Folder());
    const TUnsealed clear = Unseal(store, ApiKey);
    EXPECT_EQ(clear.Secret, ApiKey);
    EXPECT_FALSE(clear.WasSealed);
    EXPECT_FALSE(clear.Failed);
    EXPECT_FALSE(QFile::exists(store.KeyFileName())) << "reading never makes a key file";

    EXPECT_EQ(store.SealSecret(""), "");
    const TUnsealed empty = Unseal(store, "");
    EXPECT_EQ(empty.Secret, "");
    EXPECT_FALSE(empty.WasSealed);
}

TEST_F(SecretStoreTest, TextsThatDoNotOpenGiveAnEmptyKeyAndTheErrorFlag) {
    TSecretStore store(Folder());
    const QString sealed = store.SealSecret(ApiKey);
    QString flipped = sealed;
    const qsizetype at = flipped.size() - 6;
    flipped[at] = flipped[at] == 'A' ? 'B' : 'A';

    QTemporaryDir otherUser;
    const QString foreign = TSecretStore(otherUser.path()).SealSecret(ApiKey);

    const QString prefix = TSecretStore::SealedPrefix();
    const QString broken[] = {flipped, sealed.left(sealed.size() - 8), foreign,
                              prefix,  prefix + "%%%not base64%%%",    prefix + "QUJD"};
    for (const QString& text : broken) {
        const TUnsealed r = Unseal(store, text);
        EXPECT_TRUE(r.Secret.isEmpty()) << text.toStdString();
        EXPECT_TRUE(r.WasSealed);
        EXPECT_TRUE(r.Failed) << text.toStdString();
    }

    // Without its key file a sealed text cannot be opened either.
    QFile::remove(store.KeyFileName());
    EXPECT_TRUE(Unseal(store, sealed).Failed);
    EXPECT_FALSE(QFile::exists(store.KeyFileName()));
}

TEST_F(SecretStoreTest, BrokenOrOpenKeyFilesAreRepairedWhenSealing) {
    TSecretStore store(Folder());
    const QString sealed = store.SealSecret(ApiKey);
    QFile::setPermissions(store.KeyFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(Unseal(store, sealed).Secret, ApiKey);
    EXPECT_EQ(ModeOf(store.KeyFileName()), 0600u);

    QFile truncated(store.KeyFileName());
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly | QIODevice::Truncate));
    truncated.write("short");
    truncated.close();
    EXPECT_TRUE(Unseal(store, sealed).Failed);
    const QString resealed = store.SealSecret(ApiKey);
    EXPECT_EQ(QFileInfo(store.KeyFileName()).size(), 32);
    EXPECT_EQ(ModeOf(store.KeyFileName()), 0600u);
    EXPECT_EQ(Unseal(store, resealed).Secret, ApiKey);
}

TEST_F(SecretStoreTest, NoPlaceForTheKeyFileRaisesInsteadOfStoringInTheClear) {
    const QString blocker = Dir.filePath("not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(TSecretStore(blocker + "/torvel-adventures").SealSecret(ApiKey), ESecretStoreError);
}

TEST(SecretStoreFolder, FollowsXdgConfigHome) {
    EXPECT_EQ(TSecretStore::ConfigFolderFor("/tmp/xdg-test"), "/tmp/xdg-test/torvel-adventures");
    for (const QString& relativeOrNone : {QStringLiteral("relative/path"), QString()}) {
        EXPECT_TRUE(TSecretStore::ConfigFolderFor(relativeOrNone).endsWith("/.config/torvel-adventures"));
        EXPECT_TRUE(TSecretStore::ConfigFolderFor(relativeOrNone).startsWith('/'));
    }
    EXPECT_EQ(TSecretStore::DefaultConfigFolder(),
              TSecretStore::ConfigFolderFor(qEnvironmentVariable("XDG_CONFIG_HOME")));
}
