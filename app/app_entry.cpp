// The app library's one exported entry: the host calls it once its window and
// channels are ready.
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/accounts/announcement_feed.h"
#include "app/accounts/auth_service.h"
#include "app/accounts/sign_in_screen.h"
#include "app/core/account_actions.h"
#include "app/looks/studio_looks.h"
#include "app/session/call/edge_client.h"
#include "app/session/links/peer_link_set.h"
#include "app/session/recording/session_audio_sources.h"
#include "app/session/studio_session.h"
#include "app/start/cloud_start.h"
#include "app/start/recording_quit_guard.h"
#include "app/start/studio_app_start.h"
#include "app/start/studio_app_state.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/studio_page.h"
#include "app/studio/studio_settings_links.h"
#include "platform/app_host_context.h"
#include "platform/cloud/keychain_secret_store.h"
#include "platform/desktop/dbus_screen_wake_lock.h"
#include "platform/desktop/portal_color_scheme_source.h"
#include "platform/net/network_http_client.h"
#include "platform/prefs/preference_store.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/util/detached_task.h"

// Gathers the platform's pieces into one StudioAppServices, mostly as factories that
// startStudioApp can call when it needs them, and returns the root widget the app is built in. The
// root is a child of context->parent, so Qt deletes it together with that parent.
extern "C" __attribute__((visibility("default"))) QWidget *velmarine_app_create_root(
    const velmarine::AppHostContext *context)
{
    using namespace velmarine;
    // Checked before anything is created, so a null result leaves nothing behind for the caller to
    // clean up.
    if (!context || !context->messenger || !context->parent)
        return nullptr;
    auto *root = new QWidget(context->parent);
    root->setObjectName(QStringLiteral("velmarineRoot"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    start::StudioAppServices services;
    services.preferenceFilePath = prefs::PreferenceStore::defaultFilePath();
    // Making the engine starts it on its own thread; the host ends it at quit.
    services.startMedia = [] { rtc::RtcEngine::shared(); };
    services.brightness = desktop::PortalColorSchemeSource::forSessionBus();
    // The path is copied into the capture because services itself is moved away at the end of this
    // function. The QPointer turns null if the window is destroyed before a session is made, and
    // the quit guard is then skipped.
    services.makeSession = [messenger = context->messenger, preferences = services.preferenceFilePath,
                            window = QPointer<QWidget>(root->window())](
                               core::StudioModel &model) -> std::unique_ptr<core::StudioSessionInterface> {
        session::StudioSessionServices sessionServices;
        // A new edge client with its own HTTP client for each session; the announcements and the
        // settings links share feedbackHttp instead.
        sessionServices.edge = std::make_shared<session::EdgeClient>(net::NetworkHttpClient::create());
        sessionServices.linkFactory = session::PeerLinkSet::factory();
        sessionServices.wakeLock = desktop::DbusScreenWakeLock::forSessionBus();
        sessionServices.messenger = messenger;
        sessionServices.preferenceFilePath = preferences;
        // Only a pointer is handed over, so the shared engine has to outlive the session.
        sessionServices.soundOutput = &rtc::RtcEngine::shared().soundOutput();
        auto session = std::make_unique<session::StudioSession>(model, std::move(sessionServices));
        session::installRecordingControl(*session);
        // Closing the window during a recording saves it first.
        if (window)
            new start::RecordingQuitGuard(window, session->recordingActions());
        return session;
    };
    // The announcements live as long as the app; fetched once at start, again when the news sheet opens.
    const auto feedbackHttp = net::NetworkHttpClient::create();
    const auto announcements = std::make_shared<accounts::AnnouncementFeed>(
        feedbackHttp, session::EdgeClient::defaultBaseUrl(), services.preferenceFilePath);
    // The fetch may still be running when this function returns; the copy captured by
    // makeStudioPage below keeps the feed alive for as long as that factory exists.
    util::startDetached(announcements->fetch(), QStringLiteral("Fetching announcements"));
    // The look lasts for the life of the app, whichever page shows it.
    services.makeStudioPage = [announcements, feedbackHttp, stageLooks = std::make_shared<looks::StudioLooks>()](
                                  start::StudioAppState &state) -> QWidget * {
        // The looks object is made once, with the capture, and not per call. It fills both looks
        // parameters here and the design panel below, so all three work on the same state, and so
        // would a second page.
        auto *page = new studio::StudioPage(state.model(), state.session(), stageLooks, stageLooks);
        page->placeDesignPanel(stageLooks);
        studio::StudioSettingsLinks links;
        links.announcements = announcements;
        links.http = feedbackHttp;
        links.edgeBaseUrl = session::EdgeClient::defaultBaseUrl();
        // Asks the state at each call instead of copying today's value; the bare pointer means the
        // state must outlive these links.
        links.platformBrightness = [app = &state] { return app->platformBrightness(); };
        // The account service offers the account's actions beside its state stream.
        links.auth = state.authService();
        // A cast sideways: AuthStateSource and AccountActions are unrelated bases, so only a
        // run-time check of the object can get from one to the other. The result is null for a
        // service that does not implement AccountActions.
        links.account = dynamic_cast<core::AccountActions *>(state.authService());
        studio::installSettingsLinks(*page, std::move(links));
        return page;
    };
    services.makeAuthService =
        [](std::shared_ptr<const cloud::CloudApp> app) -> std::unique_ptr<core::AuthStateSource> {
        accounts::AuthService::Services accountServices;
        accountServices.http = net::NetworkHttpClient::create();
        accountServices.secrets = std::make_shared<cloud::KeychainSecretStore>(QStringLiteral("Velmarine"));
        accountServices.browser = cloud::BrowserOpener::system();
        accountServices.google = cloud::GoogleSignIn::Settings::fromBuildSettings();
        accountServices.apple = accounts::AppleSignIn::Settings::fromBuildSettings();
        return std::make_unique<accounts::AuthService>(std::move(app), std::move(accountServices));
    };
    services.makeSignInPage = [](start::StudioAppState &state) -> QWidget * {
        // The screen needs the concrete service, while the state hands out the AuthStateSource
        // that makeAuthService returned; a change of the type made there has to be followed here.
        return new accounts::SignInScreen(*qobject_cast<accounts::AuthService *>(state.authService()));
    };
    services.applyTheme = start::applyStudioTheme;
    // Comes last because it moves services away, so every factory must be set by now. The cloud
    // start is passed as a function, so it runs when startStudioApp calls it and not while the
    // arguments are evaluated.
    start::startStudioApp(
        root, [] { return start::initCloud(cloud::CloudRegistry::shared(), cloud::CloudOptions::fromBuildSettings()); },
        util::MonotonicClock::system(), std::move(services));
    return root;
}
