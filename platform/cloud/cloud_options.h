#pragma once

#include <QString>

#include "platform/platform_export.h"

namespace velmarine::cloud {

// The deployment's cloud project, as built into the program. Nothing here is a
// secret: the API key only names the project to the public endpoints.
struct VELMARINE_PLATFORM_EXPORT CloudOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString authUrl;       // authentication service base URL; empty: the public service
    QString firestoreUrl;  // document store base URL; empty: the public service

    // The options of this build (empty unless the build was configured with them).
    static CloudOptions fromBuildSettings();

    bool operator==(const CloudOptions &) const = default;
};

}  // namespace velmarine::cloud
