// The app library's one exported entry: the host calls it once its window and
// channels are ready.
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/session/dbus_screen_wake_lock.h"
#include "app/session/edge_client.h"
#include "app/session/peer_link_set.h"
#include "app/session/recording_session_host.h"
#include "app/session/studio_session.h"
#include "app/studio/cloud_start.h"
#include "app/studio/control_bar.h"
#include "app/studio/portal_color_scheme_source.h"
#include "app/studio/studio_app_start.h"
#include "app/studio/studio_app_state.h"
#include "app/studio/studio_app_theme.h"
#include "app/studio/studio_screen_state.h"
#include "platform/app_host_context.h"
#include "platform/net/network_http_client.h"
#include "platform/prefs/preference_store.h"

extern "C" __attribute__((visibility("default"))) QWidget *velmarine_app_create_root(
    const velmarine::AppHostContext *context)
{
    using namespace velmarine;
    if (!context || !context->messenger || !context->parent)
        return nullptr;
    auto *root = new QWidget(context->parent);
    root->setObjectName(QStringLiteral("velmarineRoot"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    studio::StudioAppServices services;
    services.preferenceFilePath = prefs::PreferenceStore::defaultFilePath();
    services.brightness = studio::PortalColorSchemeSource::forSessionBus();
    services.makeSession = [messenger = context->messenger, preferences = services.preferenceFilePath,
                            window = QPointer<QWidget>(root->window())](
                               studio::StudioModel &model) -> std::unique_ptr<studio::StudioSessionInterface> {
        session::StudioSessionServices sessionServices;
        sessionServices.edge = std::make_shared<session::EdgeClient>(net::NetworkHttpClient::create());
        sessionServices.linkFactory = session::PeerLinkSet::factory();
        sessionServices.wakeLock = session::DbusScreenWakeLock::forSessionBus();
        sessionServices.messenger = messenger;
        sessionServices.preferenceFilePath = preferences;
        auto session = std::make_unique<session::StudioSession>(model, std::move(sessionServices));
        session::installRecordingControl(*session, window);
        return session;
    };
    services.makeStudioPage = [](studio::StudioAppState &state) -> QWidget * {
        studio::StudioScreenSeams seams;
        seams.makeControlBar = studio::controlBarMaker();
        return new studio::StudioScreenState(state.model(), state.session(), state.authService(), std::move(seams));
    };
    services.applyTheme = studio::applyStudioTheme;
    studio::startStudioApp(
        root,
        [] { return studio::initCloud(cloud::CloudRegistry::shared(), cloud::CloudOptions::fromBuildSettings()); },
        util::MonotonicClock::system(), std::move(services));
    return root;
}
