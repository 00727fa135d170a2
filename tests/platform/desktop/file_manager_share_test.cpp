// Share on the desktop: the file manager's ShowItems on a private bus, and the
// folder through the URL opener when there is no bus or no file manager.
#include <gtest/gtest.h>

#include <QDBusConnection>

#include "platform/desktop/file_manager_share.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/private_session_bus.h"

namespace velmarine::testing {
namespace {

// The class info fixes the interface name under which ExportAllSlots offers ShowItems; without it
// Qt would derive one from the class name and a call to org.freedesktop.FileManager1 would not
// match.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shown = uris;
        startup = startupId;
    }

public:
    QStringList shown;
    QString startup;
};

// The opener captures this object by pointer, so it must outlive every share that may call it. The
// result is read at call time, so changing it also affects shares built earlier.
struct OpenedUrls
{
    std::vector<QUrl> urls;
    bool opens = true;  // false: the desktop has nothing that opens a folder
    desktop::FileManagerShare::UrlOpener opener()
    {
        return [this](const QUrl &url) {
            urls.push_back(url);
            return opens;
        };
    }
};

TEST(FileManagerShareTest, ShowsTheFilesInTheFileManager)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon is needed for this test";
    FakeFileManager manager;
    QDBusConnection managerSide = bus.connect(QStringLiteral("manager-side"));
    ASSERT_TRUE(managerSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    OpenedUrls opened;
    desktop::FileManagerShare share(bus.connect(QStringLiteral("app-side")), opened.opener());
    // Both ends live in this process, so the wait has to run the event loop for ShowItems to be
    // served. The space in the path must arrive percent-encoded: "a b" becomes "a%20b".
    EXPECT_TRUE(blockingWait(share.share({QStringLiteral("/home/a b/Videos/Velmarine/velmarine_1.mp4")})));
    EXPECT_EQ(manager.shown, QStringList{QStringLiteral("file:///home/a%20b/Videos/Velmarine/velmarine_1.mp4")});
    EXPECT_TRUE(opened.urls.empty());
}

TEST(FileManagerShareTest, OpensTheFolderWithoutAFileManagerOrWithoutABus)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon is needed for this test";
    OpenedUrls opened;
    // The bus works but nobody owns the file manager's name, so the share falls back to the parent
    // folder, /v/Velmarine, rather than the file.
    desktop::FileManagerShare nobodyListens(bus.connect(QStringLiteral("app-side")), opened.opener());
    EXPECT_TRUE(blockingWait(nobodyListens.share({QStringLiteral("/v/Velmarine/velmarine_1.mp4")})));
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QStringLiteral("/v/Velmarine")));

    // Naming a connection that was never opened gives a disconnected one, which covers a desktop
    // without a session bus.
    desktop::FileManagerShare noBus(QDBusConnection(QStringLiteral("no-bus-here")), opened.opener());
    EXPECT_TRUE(blockingWait(noBus.share({QStringLiteral("/w/velmarine_2.mp4")})));
    ASSERT_EQ(opened.urls.size(), 2u);
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(QStringLiteral("/w")));

    // An empty list succeeds without opening anything: the count stays at 2.
    EXPECT_TRUE(blockingWait(noBus.share({})));
    EXPECT_EQ(opened.urls.size(), 2u);

    // Nothing answers and nothing opens the folder: the caller is told.
    opened.opens = false;
    EXPECT_FALSE(blockingWait(nobodyListens.share({QStringLiteral("/v/Velmarine/velmarine_3.mp4")})));
    EXPECT_FALSE(blockingWait(noBus.share({QStringLiteral("/w/velmarine_4.mp4")})));
}

}  // namespace
}  // namespace velmarine::testing

#include "file_manager_share_test.moc"
