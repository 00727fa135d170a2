/*
 * Copies the build's cloud settings into a CloudOptions value.
 */
#include "platform/cloud/cloud_options.h"

#include "build_settings.h"

namespace velmarine::cloud {

CloudOptions CloudOptions::fromBuildSettings()
{
    namespace settings = velmarine::build_settings;
    // The values are matched to members by position, and all are strings, so a changed order would
    // still compile but mix up the settings.
    return CloudOptions{
        QString::fromUtf8(settings::kCloudApiKey),
        QString::fromUtf8(settings::kCloudAppId),
        QString::fromUtf8(settings::kCloudMessagingSenderId),
        QString::fromUtf8(settings::kCloudProjectId),
        QString::fromUtf8(settings::kCloudStorageBucket),
        QString::fromUtf8(settings::kCloudAuthUrl),
        QString::fromUtf8(settings::kCloudFirestoreUrl),
    };
}

}  // namespace velmarine::cloud
