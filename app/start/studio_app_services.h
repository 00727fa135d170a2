#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "app/core/auth_state_source.h"
#include "app/core/studio_session_interface.h"
#include "platform/cloud/cloud_registry.h"
#include "platform/desktop/device_brightness_source.h"

class QWidget;

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::start {

class StudioAppState;

// What the root app is built from. Every part made elsewhere comes in here, so
// the root can be put together with fakes in tests.
struct StudioAppServices
{
    // The preference store's file.
    QString preferenceFilePath;
    // Starts the media engine off the UI thread, at once and without waiting
    // for the cloud, so the first camera press only opens the camera; none:
    // the engine starts when first used.
    std::function<void()> startMedia;
    // The desktop's light or dark preference; none: always light.
    std::shared_ptr<desktop::DeviceBrightnessSource> brightness;
    // Makes the one studio session over the model; none: the app has no session.
    std::function<std::unique_ptr<core::StudioSessionInterface>(core::StudioModel &model)> makeSession;
    // Makes the authentication service of a started cloud app; none: no accounts.
    std::function<std::unique_ptr<core::AuthStateSource>(std::shared_ptr<const cloud::CloudApp> app)> makeAuthService;
    // The studio page, built by the studio shell (required), and the sign-in
    // page (none: the app opens the studio without the gate, as without the cloud).
    std::function<QWidget *(StudioAppState &state)> makeStudioPage;
    std::function<QWidget *(StudioAppState &state)> makeSignInPage;
    // Dresses the root view in the light or dark theme; none: Qt's default look.
    std::function<void(QWidget *root, bool darkMode)> applyTheme;
};

}  // namespace velmarine::start
