#pragma once

#include <QByteArray>
#include <QUrl>

#include "platform/platform_export.h"

namespace velmarine::net {

// One endpoint under a service's base address. Trailing slashes of the base go,
// so a base written with or without one gives the same address; the path is
// already percent-encoded and starts with a slash.
VELMARINE_PLATFORM_EXPORT QUrl endpointUrl(const QUrl &base, const QByteArray &encodedPath);

}  // namespace velmarine::net
