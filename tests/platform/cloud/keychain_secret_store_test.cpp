// The keyring store on a desktop without a keyring: nothing is kept, nothing
// lands in a plain file, and nothing waits forever.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/cloud/keychain_secret_store.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/private_session_bus.h"

using namespace velmarine;
namespace vt = velmarine::testing;

TEST(KeychainSecretStore, WithoutAKeyringKeepsNothingAndWritesNoFile)
{
    // A bus of our own with no Secret Service on it, and a home of our own to
    // search for a plain-text fallback file afterwards. Set before anything in
    // this process connects to a session bus.
    vt::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QTemporaryDir home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());

    const QByteArray secret = "refresh-token-that-must-not-land-in-a-file";
    cloud::KeychainSecretStore store(QStringLiteral("Velmarine test"), std::chrono::seconds(20));
    EXPECT_FALSE(
        vt::blockingWait(store.write(QStringLiteral("account/demo/[DEFAULT]"), secret), std::chrono::seconds(30)));
    EXPECT_EQ(vt::blockingWait(store.read(QStringLiteral("account/demo/[DEFAULT]")), std::chrono::seconds(30)),
              std::nullopt);
    vt::blockingWait(store.remove(QStringLiteral("account/demo/[DEFAULT]")), std::chrono::seconds(30));

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(secret)) << file.fileName().toStdString();
    }
}
