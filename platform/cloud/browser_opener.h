#pragma once

#include <QUrl>

#include <memory>

#include "platform/platform_export.h"

namespace velmarine::cloud {

// Opens an address in the user's web browser; tests stand in for the browser.
class VELMARINE_PLATFORM_EXPORT BrowserOpener
{
public:
    virtual ~BrowserOpener() = default;
    // False when no browser could be started.
    virtual bool open(const QUrl &url) = 0;

    // The desktop's default browser.
    static std::shared_ptr<BrowserOpener> system();
};

}  // namespace velmarine::cloud
