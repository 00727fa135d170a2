/*
 * Finds or creates the default cloud app and runs a cloud start against a time limit.
 * startCloudWithin() puts the outcome into one shared race state, arms the time-out and then runs
 * the start as a coroutine; both end in decide(), where the first to arrive wins and calls back.
 * The race lives as long as the coroutine or a pending timer holds it.
 */
#include "app/start/cloud_start.h"

#include <QPointer>
#include <QTimer>

#include "app/start/start_log.h"

namespace velmarine::start {

CloudAppPtr ensureDefaultCloudApp(cloud::CloudRegistry &registry, const cloud::CloudOptions &options)
{
    CloudAppPtr app = registry.app();
    if (!app) {
        registry.createApp(options);
        app = registry.app();
    }
    // An app found in the registry may have been made from other options, so its key and bucket
    // are compared before it is handed out.
    if (app->options().apiKey != options.apiKey || app->options().storageBucket != options.storageBucket)
        throw cloud::CloudError(QStringLiteral("duplicate-app"),
                                QStringLiteral("the default cloud app was made for another project"));
    return app;
}

// As a coroutine it delivers the error of a clash to whoever awaits the task, and the options,
// taken by value, live in its frame.
QCoro::Task<CloudAppPtr> initCloud(cloud::CloudRegistry &registry, cloud::CloudOptions options)
{
    co_return ensureDefaultCloudApp(registry, options);
}

namespace {

// Whichever comes first, the start or the time-out, decides; the other finds
// the race decided and does nothing.
struct StartRace
{
    bool decided = false;
    QPointer<QObject> context;
    std::function<void(CloudAppPtr)> done;
    std::shared_ptr<util::MonotonicClock> clock;
    int clockListener = 0;
};

void decide(const std::shared_ptr<StartRace> &race, CloudAppPtr app)
{
    if (race->decided)
        return;
    race->decided = true;
    // 0 means that no listener was added, as with the real clock, which uses a timer.
    if (race->clockListener)
        race->clock->removeListener(race->clockListener);
    if (race->context)
        race->done(std::move(app));
}

// Takes both parameters by value: the coroutine outlives the call that began it, and the start
// function must last while its task is awaited.
QCoro::Task<> runStart(CloudStartFunction start, std::shared_ptr<StartRace> race)
{
    try {
        CloudAppPtr app = co_await start();
        // Logged before decide(), which drops a late app without a word.
        if (race->decided && app)
            qCInfo(lcStart) << "The cloud started after the time limit; this run goes on without accounts";
        decide(race, std::move(app));
    } catch (const std::exception &e) {
        qCWarning(lcStart).noquote() << "The cloud did not start; running without accounts:" << e.what();
        decide(race, nullptr);
    }
}

void armTimeout(const std::shared_ptr<StartRace> &race, std::chrono::milliseconds limit)
{
    if (race->clock->isReal()) {
        QTimer::singleShot(limit, race->context, [race] { decide(race, nullptr); });
        return;
    }
    // A test clock moves when told: check the deadline each time it does, and
    // decide on the context's thread.
    const auto deadline = race->clock->now() + limit;
    // The clock keeps this listener and the race keeps the clock, so the listener holds the race
    // weakly; a shared pointer would close a cycle. With the clock at 5 s and a limit of 10 s,
    // moves before 15 s are ignored.
    util::MonotonicClock *clock = race->clock.get();
    std::weak_ptr<StartRace> weakRace = race;
    race->clockListener = clock->addListener([clock, deadline, weakRace] {
        const auto race = weakRace.lock();
        if (!race || clock->now() < deadline || !race->context)
            return;
        QMetaObject::invokeMethod(
            race->context,
            [weakRace] {
                if (const auto race = weakRace.lock())
                    decide(race, nullptr);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

void startCloudWithin(CloudStartFunction start, std::shared_ptr<util::MonotonicClock> clock,
                      std::chrono::milliseconds limit, QObject *context, std::function<void(CloudAppPtr)> done)
{
    auto race = std::make_shared<StartRace>();
    race->context = context;
    race->done = std::move(done);
    race->clock = std::move(clock);
    // Armed first, because a start that finishes at once decides inside runStart(), and the
    // listener must exist by then to be removed.
    armTimeout(race, limit);
    runStart(std::move(start), race);
}

}  // namespace velmarine::start
