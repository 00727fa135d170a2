/*
 * Builds and holds the app's long-lived parts and decides the first screen. The constructor makes
 * the model, follows the brightness source, makes the session over the model and starts loading
 * preferences in the background. home() makes the authentication service when it is needed, starts
 * its stream once and passes the latest news to authGate(); each news item emits
 * authStateChanged() so that the screen can be chosen again.
 */
#include "app/start/studio_app_state.h"

#include <QPointer>

#include "app/core/studio_model.h"
#include "platform/util/detached_task.h"

namespace velmarine::start {

StudioAppState::StudioAppState(std::shared_ptr<const cloud::CloudApp> cloudApp, StudioAppServices services,
                               QObject *parent)
    : QObject(parent)
    , m_cloudApp(std::move(cloudApp))
    , m_services(std::move(services))
    , m_model(std::make_unique<core::StudioModel>(m_services.preferenceFilePath))
{
    if (m_services.brightness)
        m_brightnessConnection = connect(m_services.brightness.get(),
                                         &desktop::DeviceBrightnessSource::brightnessChanged, this,
                                         &StudioAppState::onPlatformBrightnessChanged);
    // Made now, not with the studio page: it sweeps old recordings and guards the
    // window from the start.
    session();
    util::startDetached(loadPreferencesThenFollowDevice(), QStringLiteral("Loading preferences"));
}

StudioAppState::~StudioAppState()
{
    // The brightness source is shared and may outlive this object; a signal arriving after the
    // model is gone would reach a null pointer.
    disconnect(m_brightnessConnection);
    // The session uses the model to its end, so it goes first.
    m_session.reset();
    m_model.reset();
    m_authService.reset();
}

QCoro::Task<> StudioAppState::loadPreferencesThenFollowDevice()
{
    // Loading may outlast this object, and the model goes with it, so the pointer is checked
    // before m_model is used again.
    QPointer<StudioAppState> self(this);
    co_await m_model->loadPreferences();
    if (!self)
        co_return;
    // Reads the brightness now, after the wait, so a change during loading is taken into account.
    m_model->settings().applyDeviceBrightness(platformBrightness());
}

core::StudioSessionInterface *StudioAppState::session()
{
    // A factory that returns null is asked again on the next call.
    if (!m_session && m_services.makeSession)
        m_session = m_services.makeSession(*m_model);
    return m_session.get();
}

core::AuthStateSource *StudioAppState::authService()
{
    if (!m_authService && m_cloudApp && m_services.makeAuthService)
        m_authService = m_services.makeAuthService(m_cloudApp);
    return m_authService.get();
}

HomePage StudioAppState::home()
{
    // Without a page to sign in on there is nothing to gate.
    core::AuthStateSource *auth = m_services.makeSignInPage ? authService() : nullptr;
    if (!auth)
        return HomePage::studio;
    if (!m_authStreamStarted) {
        // home() runs again after each piece of news; the flag keeps it from connecting and
        // listening twice.
        m_authStreamStarted = true;
        connect(auth, &core::AuthStateSource::userChanged, this, [this](const std::optional<core::AuthUser> &user) {
            m_authState = {true, user};
            emit authStateChanged();
        });
        connect(auth, &core::AuthStateSource::streamError, this, [this](const QString &) {
            // An error counts as news without a user, so the gate moves from waiting to sign-in,
            // even if a user was known before.
            m_authState = {true, std::nullopt};
            emit authStateChanged();
        });
        // Comes after both connections, so that a value sent at once is not missed.
        auth->listen();
    }
    return authGate(m_authState, *m_model);
}

void StudioAppState::onPlatformBrightnessChanged(desktop::PlatformBrightness brightness)
{
    m_model->settings().applyDeviceBrightness(brightness);
}

desktop::PlatformBrightness StudioAppState::platformBrightness() const
{
    return m_services.brightness ? m_services.brightness->brightness() : desktop::PlatformBrightness::light;
}

}  // namespace velmarine::start
