#include "platform/desktop/file_manager_share.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

#include "platform/desktop/session_bus.h"

namespace velmarine::desktop {

namespace {

// A file manager that is there answers at once; one that must first start may take a while.
constexpr int kShowItemsTimeoutMs = 10000;

}  // namespace

FileManagerShare::FileManagerShare(QDBusConnection bus, UrlOpener openUrl)
    : m_bus(std::move(bus))
    , m_openUrl(std::move(openUrl))
{
}

std::shared_ptr<FileManagerShare> FileManagerShare::desktop()
{
    return std::make_shared<FileManagerShare>(desktop::sessionBusIfAny(), &QDesktopServices::openUrl);
}

QCoro::Task<bool> FileManagerShare::share(QStringList files)
{
    if (files.isEmpty())
        co_return true;
    // Copies: this share may go while the file manager answers.
    const UrlOpener openUrl = m_openUrl;
    if (m_bus.isConnected()) {
        QStringList uris;
        for (const QString &file : files)
            uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        auto call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, kShowItemsTimeoutMs));
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isError())
            co_return true;
    }
    co_return openUrl(QUrl::fromLocalFile(QFileInfo(files.front()).absolutePath()));
}

}  // namespace velmarine::desktop
