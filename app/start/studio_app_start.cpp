/*
 * Starts the media engine, then the cloud, and adds the root view once the cloud start has been
 * decided either way. The container must already have a layout by then.
 */
#include "app/start/studio_app_start.h"

#include <QLayout>

#include "app/start/studio_app_view.h"

namespace velmarine::start {

void startStudioApp(QWidget *container, CloudStartFunction startCloud, std::shared_ptr<util::MonotonicClock> clock,
                    StudioAppServices services)
{
    if (services.startMedia)
        services.startMedia();
    // The container is also the context of the wait, so the callback does not run on a container
    // that is gone.
    startCloudWithin(std::move(startCloud), std::move(clock), kCloudStartLimit, container,
                     [container, services = std::move(services)](CloudAppPtr cloudApp) {
                         auto *view = new StudioAppView(std::move(cloudApp), services, container);
                         container->layout()->addWidget(view);
                     });
}

}  // namespace velmarine::start
