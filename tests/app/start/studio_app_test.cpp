/*
 * Tests how the application starts, from the cloud options up to the root view. The first group
 * checks when a default cloud app is made, reused or refused. The second runs a start against a
 * time limit on a fake clock, with a trigger deciding when the cloud answers. The third builds the
 * root view from fake services and follows the account stream, the device's brightness and the end
 * of the view. The fakes count or log what they are asked, so the tests can check how often and in
 * which order things happen.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>

#include <QCoroSignal>

#include <gtest/gtest.h>

#include "app/core/studio_model.h"
#include "app/core/studio_preference_keys.h"
#include "app/start/auth_gate.h"
#include "app/start/cloud_start.h"
#include "app/start/studio_app_start.h"
#include "app/start/studio_app_state.h"
#include "app/start/studio_app_view.h"
#include "app/studio/room_code_chip.h"
#include "app/studio/studio_page.h"
#include "platform/prefs/preference_store.h"
#include "platform/util/monotonic_clock.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::studio {
namespace {

using namespace std::chrono_literals;
using testing::blockingWait;
using testing::processEventsUntil;

// A complete set that initCloud accepts. The table below changes one field at a time, so each
// refusal or success can be put down to that field.
cloud::CloudOptions validOptions()
{
    cloud::CloudOptions options;
    options.apiKey = QStringLiteral("AIzaSyD-test_key-0123456789abcdefghijklm");
    options.appId = QStringLiteral("1:1234567890:web:abcdef");
    options.messagingSenderId = QStringLiteral("1234567890");
    options.projectId = QStringLiteral("demo-velmarine");
    options.storageBucket = QStringLiteral("demo-velmarine.appspot.com");
    return options;
}

// Fires when the test says so; a cloud start that waits on it takes as long as
// the test wants.
class Trigger : public QObject
{
    Q_OBJECT
signals:
    // The class is declared in a .cpp file, so its generated meta-object code has to be included
    // at the end of this file.
    void fire();
};

// A QCoro task runs at once up to its first wait, so it is already listening when the call
// returns. A signal emitted before that would be missed. The trigger has to outlive the wait,
// while the app is kept by the coroutine's own copy.
QCoro::Task<start::CloudAppPtr> startAfterTrigger(Trigger *trigger, start::CloudAppPtr app)
{
    co_await qCoro(trigger, &Trigger::fire);
    co_return app;
}

// The error is thrown after the wait, so it reaches whoever awaits the task and not the code that
// called the start.
QCoro::Task<start::CloudAppPtr> failAfterTrigger(Trigger *trigger)
{
    co_await qCoro(trigger, &Trigger::fire);
    throw cloud::CloudError(QStringLiteral("network"), QStringLiteral("unreachable"));
}

TEST(EnsureDefaultCloudApp, Table)
{
    struct Case
    {
        const char *name;
        std::optional<cloud::CloudOptions> existing;  // a default app made before ours
        cloud::CloudOptions options;
        QString errorCode;  // empty: succeeds
    };
    auto otherKey = validOptions();
    otherKey.apiKey = QStringLiteral("AIzaSyD-other_key-0123456789abcdefghijkl");
    auto otherBucket = validOptions();
    otherBucket.storageBucket = QStringLiteral("someone-else.appspot.com");
    auto otherAppId = validOptions();
    otherAppId.appId = QStringLiteral("1:999:web:other");
    auto badKey = validOptions();
    // The "&" and "=" would begin another parameter if the key were put into a query.
    badKey.apiKey = QStringLiteral("key&evil=1");
    // The rows with an existing app show what has to match: another app id is accepted, while
    // another key or another bucket is a duplicate.
    const std::vector<Case> cases = {
        {"default build options", std::nullopt, cloud::CloudOptions::fromBuildSettings(), "invalid-options"},
        {"empty options", std::nullopt, cloud::CloudOptions{}, "invalid-options"},
        {"key that would change an address", std::nullopt, badKey, "invalid-options"},
        {"fresh", std::nullopt, validOptions(), {}},
        {"existing, same key and bucket", validOptions(), otherAppId, {}},
        {"existing with another key", validOptions(), otherKey, "duplicate-app"},
        {"existing with another bucket", validOptions(), otherBucket, "duplicate-app"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new registry for every row, or the default app of one row would count as existing in
        // the next.
        cloud::CloudRegistry registry;
        if (c.existing)
            registry.createApp(*c.existing);
        try {
            const start::CloudAppPtr app = blockingWait(start::initCloud(registry, c.options));
            // Reached only when nothing was thrown, so a row that expects an error fails here.
            EXPECT_TRUE(c.errorCode.isEmpty());
            ASSERT_TRUE(app);
            EXPECT_EQ(app->name(), QStringLiteral("[DEFAULT]"));
            EXPECT_EQ(registry.app(), app);
            // Asking twice gives the same object; where an app existed beforehand, its own options
            // stay in force.
            EXPECT_EQ(blockingWait(start::initCloud(registry, c.options)), app);  // found, not made again
        } catch (const cloud::CloudError &e) {
            // A row that expects success but throws ends up here, where the code is compared with
            // its empty errorCode.
            EXPECT_EQ(e.code(), c.errorCode) << e.what();
        }
    }
}

class CloudStartTest : public ::testing::Test
{
protected:
    // Runs the start; returns how `done` was called so far.
    struct Outcome
    {
        // A counter rather than a flag, so that a second call of `done` shows up.
        int calls = 0;
        start::CloudAppPtr app;
    };

    // The callback shares ownership of the outcome, so a call that arrives late still writes to
    // living memory. The context decides whether there may be a call at all.
    std::shared_ptr<Outcome> run(start::CloudStartFunction start, QObject *context)
    {
        auto outcome = std::make_shared<Outcome>();
        start::startCloudWithin(std::move(start), m_clock, start::kCloudStartLimit, context,
                                [outcome](start::CloudAppPtr app) {
                                    ++outcome->calls;
                                    outcome->app = std::move(app);
                                });
        return outcome;
    }

    // Moving the clock alone is not enough: continuations waiting in the event queue need a turn
    // before the test looks at the outcome.
    void advance(std::chrono::milliseconds by)
    {
        m_clock->advance(by);
        QCoreApplication::processEvents();
    }

    // Time passes only through advance(), so a wait of eleven seconds costs no real time.
    std::shared_ptr<util::FakeClock> m_clock = std::make_shared<util::FakeClock>();
    QObject m_context;
    Trigger m_trigger;
    start::CloudAppPtr m_app = std::make_shared<cloud::CloudApp>(cloud::kDefaultCloudAppName, validOptions());
};

TEST_F(CloudStartTest, ReadyOnlyWhenTheStartSucceedsInTime)
{
    struct Case
    {
        const char *name;
        // A function that makes a start, so each row creates its own only when its turn comes.
        std::function<start::CloudStartFunction()> start;
        bool ready;
    };
    const std::vector<Case> cases = {
        {"succeeds at once", [&] { return [app = m_app]() -> QCoro::Task<start::CloudAppPtr> { co_return app; }; },
         true},
        {"default build options",
         [] {
             return [] {
                 static cloud::CloudRegistry registry;
                 return start::initCloud(registry, cloud::CloudOptions::fromBuildSettings());
             };
         },
         false},
        {"throws while starting",
         [] { return []() -> QCoro::Task<start::CloudAppPtr> { throw std::runtime_error("no"); }; }, false},
    };
    for (const auto &c : cases) {
        const auto outcome = run(c.start(), &m_context);
        EXPECT_EQ(outcome->calls, 1) << c.name;  // decided without waiting for the clock
        // `done` is called in either case; a null app is how "not ready" is told.
        EXPECT_EQ(outcome->app != nullptr, c.ready) << c.name;
    }
}

TEST_F(CloudStartTest, AStartThatFailsLaterIsNotReady)
{
    const auto outcome = run([this] { return failAfterTrigger(&m_trigger); }, &m_context);
    // Well inside the limit, so nothing has been decided yet and the failure below is what ends
    // the wait.
    advance(3s);
    EXPECT_EQ(outcome->calls, 0);
    emit m_trigger.fire();
    ASSERT_TRUE(processEventsUntil([&] { return outcome->calls == 1; }));
    EXPECT_FALSE(outcome->app);
}

TEST_F(CloudStartTest, AStartWithinTheLimitIsReady)
{
    const auto outcome = run([this] { return startAfterTrigger(&m_trigger, m_app); }, &m_context);
    // A tenth of a second before the limit of ten.
    advance(9900ms);
    emit m_trigger.fire();
    ASSERT_TRUE(processEventsUntil([&] { return outcome->calls == 1; }));
    EXPECT_EQ(outcome->app, m_app);
    // This takes the clock to 14.9 s, past the limit, which must not report a second time.
    advance(5s);
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(CloudStartTest, AStartThatNeedsElevenSecondsLeavesTheCloudNotReady)
{
    const auto outcome = run([this] { return startAfterTrigger(&m_trigger, m_app); }, &m_context);
    // One millisecond short of ten seconds, so the start is still undecided; the next step lands
    // exactly on the limit and decides it.
    advance(9999ms);
    EXPECT_EQ(outcome->calls, 0);
    advance(1ms);
    ASSERT_TRUE(processEventsUntil([&] { return outcome->calls == 1; }));
    EXPECT_FALSE(outcome->app);

    // The clock stands at eleven seconds when the cloud finally answers.
    advance(1s);
    emit m_trigger.fire();  // the late success is ignored for this run
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->app);
}

TEST_F(CloudStartTest, NothingIsCalledOnceTheContextIsGone)
{
    auto context = std::make_unique<QObject>();
    const auto early = run([this] { return startAfterTrigger(&m_trigger, m_app); }, context.get());
    context.reset();
    // Both ways of finishing are tried after the context has gone, the limit here and the success
    // below, and neither may call back.
    advance(11s);
    emit m_trigger.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(early->calls, 0);
}

// Records when the root ends the session.
class FakeSession : public FakeStudioSession
{
public:
    // The log is held by reference and has to outlive the session, since the destructor writes to
    // it. The tests pass the fixture's own log.
    FakeSession(core::StudioModel &model, std::vector<std::string> &log)
        : m_model(&model)
        , m_log(log)
    {
    }
    // The guarded pointer is null once the model has been destroyed, so the text records which of
    // the two went first.
    ~FakeSession() override { m_log.push_back(m_model ? "session ended, model alive" : "session ended late"); }

private:
    QPointer<core::StudioModel> m_model;
    std::vector<std::string> &m_log;
};

class FakeAuth : public core::AuthStateSource
{
public:
    void listen() override { ++listens; }
    int listens = 0;
};

class FakeBrightness : public desktop::DeviceBrightnessSource
{
public:
    desktop::PlatformBrightness brightness() const override { return value; }
    // The value is stored before the signal goes out, so a listener that asks brightness() gets
    // the same answer as the signal's argument. The signal is sent even if the value is unchanged.
    void set(desktop::PlatformBrightness b)
    {
        value = b;
        emit brightnessChanged(b);
    }
    desktop::PlatformBrightness value = desktop::PlatformBrightness::light;
};

class StudioAppTest : public ::testing::Test
{
protected:
    // Fills the services with fakes that report into the fixture, so a view built from them must
    // not outlive the test. Every call names the same preference file, which lets a test write
    // preferences first and lets a second view find what the first one saved.
    start::StudioAppServices services()
    {
        start::StudioAppServices s;
        s.preferenceFilePath = m_dir.filePath(QStringLiteral("velmarine/preferences.json"));
        s.brightness = m_brightness;
        s.startMedia = [this] { ++m_mediaStarts; };
        s.makeSession = [this](core::StudioModel &model) {
            auto session = std::make_unique<FakeSession>(model, m_log);
            ++m_sessionsMade;
            return session;
        };
        s.makeAuthService = [this](std::shared_ptr<const cloud::CloudApp> app) {
            EXPECT_TRUE(app);
            auto auth = std::make_unique<FakeAuth>();
            // The view owns the service; this plain pointer is only for emitting its signals and
            // refers to the most recent one made.
            m_auth = auth.get();
            ++m_authMade;
            return auth;
        };
        // Records the request and styles nothing, so the list holds every theme change in order.
        s.applyTheme = [this](QWidget *, bool dark) { m_themes.push_back(dark); };
        s.makeStudioPage = [](start::StudioAppState &state) -> QWidget * {
            return new StudioPage(state.model(), state.session());
        };
        s.makeSignInPage = [](start::StudioAppState &) -> QWidget * {
            auto *page = new QWidget;
            // The name lets a test recognise the sign-in page without knowing its class.
            page->setObjectName(QStringLiteral("testSignInPage"));
            return page;
        };
        return s;
    }

    start::CloudAppPtr cloudApp() const
    {
        return std::make_shared<cloud::CloudApp>(cloud::kDefaultCloudAppName, validOptions());
    }

    // Returns void because the ASSERT macros need it. A failure here marks the test as failed but
    // only leaves this helper.
    static void waitForLoading(start::StudioAppView &view)
    {
        // "VL3051" has six characters itself, so the length alone would not show that loading has
        // replaced it.
        ASSERT_TRUE(processEventsUntil([&] {
            return view.state().model().roomCode().size() == 6 && view.state().model().roomCode() != "VL3051";
        }));
    }

    // Lets saves still under way finish before the folder goes: a write queued
    // last on the store completes after every earlier one.
    void TearDown() override
    {
        // The second path belongs to the gate table, which keeps its preferences apart from those
        // of the view.
        for (const QString &path : {services().preferenceFilePath, m_dir.filePath("gate/preferences.json")})
            blockingWait(prefs::PreferenceStore::open(path)->remove(QStringLiteral("test_barrier")));
    }

    QTemporaryDir m_dir;
    std::shared_ptr<FakeBrightness> m_brightness = std::make_shared<FakeBrightness>();
    std::vector<std::string> m_log;
    FakeAuth *m_auth = nullptr;
    int m_sessionsMade = 0;
    int m_authMade = 0;
    int m_mediaStarts = 0;
    std::vector<bool> m_themes;
};

TEST_F(StudioAppTest, WithoutTheCloudTheStudioOpensDirectly)
{
    start::StudioAppView view(nullptr, services());
    EXPECT_FALSE(view.state().cloudReady());
    EXPECT_EQ(view.currentPage(), start::HomePage::studio);
    EXPECT_EQ(view.state().authService(), nullptr);
    EXPECT_EQ(m_authMade, 0);
    EXPECT_EQ(m_sessionsMade, 1);
    // Exactly one entry: the theme is applied once while the view is built.
    EXPECT_EQ(m_themes, std::vector<bool>{true});  // the model's default, before loading

    waitForLoading(view);
    auto *code = view.currentPageWidget()->findChild<RoomCodeChip *>(QStringLiteral("roomCodeChip"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), QStringLiteral("Code: ") + view.state().model().roomCode());
}

TEST_F(StudioAppTest, TheGateFollowsTheAuthenticationStream)
{
    start::StudioAppView view(cloudApp(), services());
    core::StudioModel &model = view.state().model();
    waitForLoading(view);
    ASSERT_TRUE(m_auth);
    EXPECT_EQ(m_auth->listens, 1);
    // The service is listening but has sent nothing, which is a different state from having no
    // user.
    EXPECT_EQ(view.currentPage(), start::HomePage::waiting);

    emit m_auth->userChanged(std::nullopt);
    EXPECT_EQ(view.currentPage(), start::HomePage::signIn);
    EXPECT_EQ(view.currentPageWidget()->objectName(), QStringLiteral("testSignInPage"));
    // Guarded, so the test can see the page being deleted without touching it afterwards.
    const QPointer<QWidget> firstSignInPage = view.currentPageWidget();

    emit m_auth->userChanged(core::AuthUser{"u1", false, "Ana"});
    EXPECT_EQ(view.currentPage(), start::HomePage::studio);
    EXPECT_EQ(model.settings().myName(), QStringLiteral("Ana"));
    QWidget *studioPage = view.currentPageWidget();
    // The sign-in page goes once left: what was typed on it does not stay.
    // Deletions posted outside a running loop wait for one; deliver them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstSignInPage.isNull());

    // Every rebuild sets the account's name again: a typed name does not last.
    model.settings().updateProfile(QStringLiteral("Bob"), std::nullopt);
    // The change notifies the model, the view rebuilds, and the gate puts "Ana" back before
    // updateProfile() returns.
    EXPECT_EQ(model.settings().myName(), QStringLiteral("Ana"));

    emit m_auth->userChanged(std::nullopt);  // signed out
    EXPECT_EQ(view.currentPage(), start::HomePage::signIn);
    EXPECT_EQ(view.currentPageWidget()->objectName(), QStringLiteral("testSignInPage"));
    emit m_auth->userChanged(core::AuthUser{"u2", true, QString()});  // guest
    EXPECT_EQ(view.currentPage(), start::HomePage::studio);
    // The studio page is kept while the sign-in page shows, unlike the sign-in page, which is made
    // anew each time.
    EXPECT_EQ(view.currentPageWidget(), studioPage);  // the same page, model and session
    EXPECT_EQ(m_sessionsMade, 1);
    EXPECT_EQ(m_authMade, 1);
    EXPECT_EQ(m_auth->listens, 1);

    emit m_auth->streamError(QStringLiteral("token revoked"));
    // A broken stream counts as having no user, even though a guest was signed in just before.
    EXPECT_EQ(view.currentPage(), start::HomePage::signIn);
}

TEST_F(StudioAppTest, LeavingTheStudioPageEndsTheCall)
{
    // The session's end of the call saves a running recording first; here the
    // gate must ask for it exactly when the studio page is left, and only then.
    struct Case
    {
        const char *name;
        // Takes the service as an argument because every row builds a new view and with it a new
        // FakeAuth.
        std::function<void(FakeAuth &)> leave;
    };
    const std::vector<Case> cases{
        {"signed out or deleted", [](FakeAuth &auth) { emit auth.userChanged(std::nullopt); }},
        {"the stream failed", [](FakeAuth &auth) { emit auth.streamError(QStringLiteral("token revoked")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start::StudioAppView view(cloudApp(), services());
        waitForLoading(view);
        // The cast holds because makeSession above builds nothing but a FakeSession.
        auto *session = static_cast<FakeSession *>(view.state().session());
        ASSERT_TRUE(session && m_auth);

        emit m_auth->userChanged(std::nullopt);  // waiting -> sign-in: no studio was left
        emit m_auth->userChanged(core::AuthUser{"u1", false, "Ana"});
        emit m_auth->userChanged(core::AuthUser{"u1", false, "Ana B."});  // studio -> studio
        ASSERT_EQ(view.currentPage(), start::HomePage::studio);
        // Neither reaching the studio nor a change of name while staying there may end a call.
        EXPECT_EQ(session->call.endCalls, 0);

        c.leave(*m_auth);
        EXPECT_EQ(view.currentPage(), start::HomePage::signIn);
        EXPECT_EQ(session->call.endCalls, 1);
        emit m_auth->userChanged(std::nullopt);  // still on sign-in: nothing more to end
        // The count stays at one because the call ends with the change of page, not with each
        // event that says there is no user.
        EXPECT_EQ(session->call.endCalls, 1);
    }
}

TEST_F(StudioAppTest, WithoutASignInPageTheStudioOpensDirectlyEvenWithTheCloud)
{
    start::StudioAppServices noSignIn = services();
    // An empty function means there is no sign-in page to show, so the gate is left out although a
    // cloud app exists.
    noSignIn.makeSignInPage = {};
    start::StudioAppView view(cloudApp(), noSignIn);
    EXPECT_TRUE(view.state().cloudReady());
    EXPECT_EQ(view.currentPage(), start::HomePage::studio);
    EXPECT_EQ(m_authMade, 0) << "nobody listens to the authentication stream";
    waitForLoading(view);
    EXPECT_EQ(view.currentPage(), start::HomePage::studio);
}

TEST_F(StudioAppTest, GateTable)
{
    struct Case
    {
        const char *name;
        // The first value says whether the stream has sent anything yet; only when it has does a
        // missing user mean "sign in".
        start::AuthGateState state;
        start::HomePage page;
        QString myName;
    };
    const std::vector<Case> cases = {
        {"no value yet", {false, std::nullopt}, start::HomePage::waiting, core::kDefaultMyName},
        {"no user", {true, std::nullopt}, start::HomePage::signIn, core::kDefaultMyName},
        {"after an error event", {true, std::nullopt}, start::HomePage::signIn, core::kDefaultMyName},
        {"anonymous user", {true, core::AuthUser{"a", true, "Ana"}}, start::HomePage::studio, core::kDefaultMyName},
        {"named user without a name",
         {true, core::AuthUser{"b", false, QString()}},
         start::HomePage::studio,
         core::kDefaultMyName},
        {"named user", {true, core::AuthUser{"c", false, "Ana"}}, start::HomePage::studio, QStringLiteral("Ana")},
    };
    const QString path = m_dir.filePath(QStringLiteral("gate/preferences.json"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each row, so a name set by one row cannot carry over to the next.
        core::StudioModel model(path);
        blockingWait(model.loadPreferences());
        // Set up after loading, so that notifications from the load are not counted.
        QSignalSpy changed(&model, &core::StudioModel::changed);
        const auto store = prefs::PreferenceStore::open(path);
        // The dark setting is normally a bool. A save by the model would replace this string with
        // one, and reading it back as a string would then fail.
        blockingWait(store->setString(core::prefkeys::kDark, QStringLiteral("sentinel")));
        EXPECT_EQ(start::authGate(c.state, model), c.page);
        EXPECT_EQ(model.settings().myName(), c.myName);
        // The gate runs during a rebuild, so a notification from here would ask for yet another
        // rebuild. It sets the name quietly and saves nothing.
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(store->getString(core::prefkeys::kDark).ok());  // no save was started
        EXPECT_FALSE(store->contains(core::prefkeys::kName));
    }
}

TEST_F(StudioAppTest, ThemeFollowsTheDeviceOnlyWhileAsked)
{
    {
        // The preferences are written and waited for before the view exists, so that its loading
        // finds them.
        const auto store = prefs::PreferenceStore::open(services().preferenceFilePath);
        blockingWait(store->setBool(core::prefkeys::kFollowSystem, true));
        blockingWait(store->setBool(core::prefkeys::kDark, true));
    }
    m_brightness->value = desktop::PlatformBrightness::light;
    start::StudioAppView view(nullptr, services());
    core::StudioModel &model = view.state().model();
    // Loading reads dark, then the device's light brightness is applied.
    ASSERT_TRUE(
        processEventsUntil([&] { return model.settings().followDeviceTheme() && !model.settings().darkMode(); }));
    m_brightness->set(desktop::PlatformBrightness::dark);
    EXPECT_TRUE(model.settings().darkMode());
    EXPECT_EQ(m_themes.back(), true);

    model.settings().toggleTheme();  // leaves following
    EXPECT_FALSE(model.settings().darkMode());
    // The fake sends its signal although the value is already dark; a model that still followed
    // the device would turn dark again.
    m_brightness->set(desktop::PlatformBrightness::dark);
    EXPECT_FALSE(model.settings().darkMode());
    // In order: the default while the view is built, the light device after loading, the device
    // turning dark, and the toggle. The last brightness signal adds nothing.
    EXPECT_EQ(m_themes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(StudioAppTest, EndsTheSessionBeforeTheModel)
{
    auto view = std::make_unique<start::StudioAppView>(nullptr, services());
    // Writes to the same log as the session's destructor, so the order of the two entries is the
    // order of destruction.
    QObject::connect(&view->state().model(), &QObject::destroyed, [this] { m_log.push_back("model destroyed"); });
    view.reset();
    EXPECT_EQ(m_log, (std::vector<std::string>{"session ended, model alive", "model destroyed"}));
}

TEST_F(StudioAppTest, StartUpShowsTheRootViewWhenTheCloudStartIsDecided)
{
    auto clock = std::make_shared<util::FakeClock>();
    Trigger trigger;
    QWidget container;
    new QVBoxLayout(&container);
    // The container and the clock are handed over here, and the root view appears as a child of
    // the container once the start is decided either way.
    start::startStudioApp(
        &container, [&] { return startAfterTrigger(&trigger, cloudApp()); }, clock, services());
    EXPECT_EQ(container.findChild<start::StudioAppView *>(), nullptr);  // still waiting for the cloud
    EXPECT_EQ(m_mediaStarts, 1) << "the media engine starts without waiting for the cloud";

    // Past the limit of ten seconds, so the start is given up while the trigger is still silent.
    clock->advance(11s);
    ASSERT_TRUE(processEventsUntil([&] { return container.findChild<start::StudioAppView *>() != nullptr; }));
    auto *view = container.findChild<start::StudioAppView *>();
    EXPECT_FALSE(view->state().cloudReady());
    EXPECT_EQ(view->currentPage(), start::HomePage::studio);

    emit trigger.fire();  // the cloud came up late: this run stays without accounts
    QCoreApplication::processEvents();
    // The late answer neither adds a second view nor replaces the first.
    EXPECT_EQ(container.findChildren<start::StudioAppView *>().size(), 1);
    EXPECT_EQ(m_authMade, 0);

    QWidget ready;
    new QVBoxLayout(&ready);
    start::startStudioApp(
        &ready, [this]() -> QCoro::Task<start::CloudAppPtr> { co_return cloudApp(); }, clock, services());
    // This start finishes at once, so the view is there without a turn of the event loop.
    auto *readyView = ready.findChild<start::StudioAppView *>();
    ASSERT_TRUE(readyView);
    EXPECT_TRUE(readyView->state().cloudReady());
    // With an app and a sign-in page the gate applies, and it waits because the stream has sent
    // nothing yet.
    EXPECT_EQ(readyView->currentPage(), start::HomePage::waiting);
    // The first container went on without accounts, so the single service made belongs to this
    // one.
    EXPECT_EQ(m_authMade, 1);
}

}  // namespace
}  // namespace velmarine::studio

#include "studio_app_test.moc"
