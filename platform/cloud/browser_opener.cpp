/*
 * Opens addresses through Qt's desktop services, behind an interface that callers hold by shared
 * pointer.
 */
#include "platform/cloud/browser_opener.h"

#include <QDesktopServices>

namespace velmarine::cloud {

namespace {

class DesktopBrowserOpener final : public BrowserOpener
{
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

std::shared_ptr<BrowserOpener> BrowserOpener::system()
{
    return std::make_shared<DesktopBrowserOpener>();
}

}  // namespace velmarine::cloud
