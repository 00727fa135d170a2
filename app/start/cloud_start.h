#pragma once

#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/cloud/cloud_registry.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::start {

using CloudAppPtr = std::shared_ptr<const cloud::CloudApp>;

inline constexpr std::chrono::seconds kCloudStartLimit{10};

// Finds the default cloud app or creates it from the options. A default app
// that already exists with another API key or storage bucket is refused with a
// "duplicate-app" CloudError: it belongs to some other project.
CloudAppPtr ensureDefaultCloudApp(cloud::CloudRegistry &registry, const cloud::CloudOptions &options);

// Brings up the cloud client for the default app. Fails when the options are
// missing (the default build) or clash with an existing default app.
QCoro::Task<CloudAppPtr> initCloud(cloud::CloudRegistry &registry, cloud::CloudOptions options);

using CloudStartFunction = std::function<QCoro::Task<CloudAppPtr>()>;

// Starts the cloud and waits for it at most `limit` on the clock, then calls
// `done` once on the context's thread: with the app when the start succeeded in
// time, with nullptr when it threw, failed or took too long. The time-out only
// ends the waiting; a start that succeeds later is ignored for this run. Nothing
// is called once the context is gone.
void startCloudWithin(CloudStartFunction start, std::shared_ptr<util::MonotonicClock> clock,
                      std::chrono::milliseconds limit, QObject *context, std::function<void(CloudAppPtr)> done);

}  // namespace velmarine::start
