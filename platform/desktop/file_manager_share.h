#pragma once

#include <QDBusConnection>
#include <QUrl>

#include <functional>
#include <memory>

#include "platform/desktop/recording_share.h"

namespace velmarine::desktop {

// Share on the Linux desktop: the file manager opens with the files selected
// (org.freedesktop.FileManager1.ShowItems on the session bus). Without a bus,
// or when no file manager answers, the first file's folder opens with the URL
// opener instead.
class FileManagerShare final : public RecordingShare
{
public:
    using UrlOpener = std::function<bool(const QUrl &url)>;

    FileManagerShare(QDBusConnection bus, UrlOpener openUrl);
    // The desktop's session bus and QDesktopServices::openUrl.
    static std::shared_ptr<FileManagerShare> desktop();

    // False when neither the file manager nor the URL opener could show them.
    QCoro::Task<bool> share(QStringList files) override;

private:
    QDBusConnection m_bus;
    UrlOpener m_openUrl;
};

}  // namespace velmarine::desktop
