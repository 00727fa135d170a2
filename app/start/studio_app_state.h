#pragma once

#include <QObject>

#include <QCoroTask>

#include <memory>

#include "app/start/auth_gate.h"
#include "app/start/studio_app_services.h"

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::start {

// The root app's state, one for the life of the app: it owns the studio model,
// the studio session and, when the cloud started, the authentication service,
// and follows the desktop's brightness.
class StudioAppState : public QObject
{
    Q_OBJECT

public:
    // cloudApp: the started default cloud app, or nullptr when the cloud did not
    // start (then the app has no accounts). Follows the desktop's brightness,
    // makes the session, then starts (not awaited) preference loading followed
    // by a brightness check: the first frame shows the model's defaults.
    StudioAppState(std::shared_ptr<const cloud::CloudApp> cloudApp, StudioAppServices services,
                   QObject *parent = nullptr);
    // Stops following the desktop, then ends the session, then the model.
    ~StudioAppState() override;

    bool cloudReady() const { return m_cloudApp != nullptr; }
    core::StudioModel &model() { return *m_model; }
    // Made on first use; nullptr when no session is provided.
    core::StudioSessionInterface *session();
    // Made on first use; nullptr without the cloud or without an account service.
    core::AuthStateSource *authService();

    // The first screen: the studio without accounts or without a sign-in page,
    // else the auth gate over the latest news of the authentication stream
    // (started on first use).
    HomePage home();

    void onPlatformBrightnessChanged(desktop::PlatformBrightness brightness);
    desktop::PlatformBrightness platformBrightness() const;

    const StudioAppServices &services() const { return m_services; }

signals:
    // The authentication stream spoke: the first screen must be decided again.
    void authStateChanged();

private:
    QCoro::Task<> loadPreferencesThenFollowDevice();

    const std::shared_ptr<const cloud::CloudApp> m_cloudApp;
    const StudioAppServices m_services;
    std::unique_ptr<core::StudioModel> m_model;
    std::unique_ptr<core::StudioSessionInterface> m_session;
    std::unique_ptr<core::AuthStateSource> m_authService;
    bool m_authStreamStarted = false;
    AuthGateState m_authState;
    QMetaObject::Connection m_brightnessConnection;
};

}  // namespace velmarine::start
