#pragma once

#include <QString>

#include "platform/app_host_context.h"

namespace velmarine::host {

// Resolves the app library's entry function. On failure returns nullptr and
// says why in error.
AppEntryFunction loadAppLibrary(const QString &path, QString *error);

// The app library beside the host binary.
QString defaultAppLibraryPath();

}  // namespace velmarine::host
