// The app library's one exported entry: the host calls it once its window and
// channels are ready.
#include <QVBoxLayout>
#include <QWidget>

#include "app/studio/cloud_start.h"
#include "app/studio/control_bar.h"
#include "app/studio/portal_color_scheme_source.h"
#include "app/studio/studio_app_start.h"
#include "app/studio/studio_app_state.h"
#include "app/studio/studio_app_theme.h"
#include "app/studio/studio_screen_state.h"
#include "platform/app_host_context.h"
#include "prefs/preference_store.h"

extern "C" __attribute__((visibility("default"))) QWidget *
velmarine_app_create_root(const velmarine::AppHostContext *context)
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
