/*
 * Starts the cloud app under a time limit and builds the app view in the callback that receives
 * the result, so this code adds nothing to the container before then.
 */
#include "app/studio/studio_app_start.h"

#include <QLayout>

#include "app/studio/studio_app_view.h"

namespace velmarine::studio {

void startStudioApp(QWidget *container, CloudStartFunction startCloud, std::shared_ptr<util::MonotonicClock> clock,
                    StudioAppServices services)
{
    startCloudWithin(std::move(startCloud), std::move(clock), kCloudStartLimit, container,
                     [container, services = std::move(services)](CloudAppPtr cloudApp) {
                         auto *view = new StudioAppView(std::move(cloudApp), services, container);
                         // The container must have a layout by the time this runs.
                         container->layout()->addWidget(view);
                     });
}

}  // namespace velmarine::studio
