#pragma once

#include <QWidget>

#include "app/start/cloud_start.h"
#include "app/start/studio_app_services.h"

namespace velmarine::start {

// The app library's start: starts the media engine, waits for the cloud start
// (at most kCloudStartLimit on the clock), then puts the root view, with
// accounts only when the cloud started in time, into the container's layout.
// Nothing else waits before the first frame; start-up itself never fails.
void startStudioApp(QWidget *container, CloudStartFunction startCloud, std::shared_ptr<util::MonotonicClock> clock,
                    StudioAppServices services);

}  // namespace velmarine::start
