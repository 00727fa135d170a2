#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/desktop/portal_color_scheme_source.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/private_session_bus.h"

namespace velmarine::studio {
namespace {

using testing::processEventsUntil;

// The object path and interface are shared by the fake's registration, its signals and the barrier
// call, so that they all address the same object.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The settings portal's Read, answering like the real one: the value wrapped
// in two variants.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 0;

public slots:
    QDBusVariant Read(const QString &settingNamespace, const QString &key)
    {
        // Every Read overwrites this, the barrier's included, so a test must check it before its
        // first roundTrip().
        lastRead = settingNamespace + QLatin1Char('/') + key;
        // The outer variant is the declared reply type and the inner one is its content, so a
        // reader has to unwrap twice to reach the number.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(colorScheme))));
    }

public:
    QString lastRead;
};

class PortalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon is needed for this test"; }

    QDBusConnection connect(const QString &name) { return m_bus.connect(name); }

    // The object is registered before the service name, so whoever sees the name can already call
    // Read. The portal must outlive its use on the bus.
    void publishPortal(FakePortal &portal)
    {
        QDBusConnection bus = connect(QStringLiteral("portal-side"));
        ASSERT_TRUE(bus.registerObject(kPath, &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // A change signal wraps its value in one variant, where Read's answer uses two, so the source
    // has to cope with both depths.
    void announce(const QString &settingNamespace, const QString &key, const QVariant &value)
    {
        auto signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(connect(QStringLiteral("portal-side")).send(signal));
    }

    // The bus delivers in order: once an answer from the portal's side is in, so is
    // every signal that side sent before it.
    void roundTrip()
    {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"), kPath, kInterface,
                                                   QStringLiteral("Read"));
        // The fake answers any namespace and key, so these made-up ones serve as a barrier without
        // touching the source under test.
        call << QStringLiteral("test") << QStringLiteral("barrier");
        const QDBusPendingCall pending = connect(QStringLiteral("app-side")).asyncCall(call);
        ASSERT_TRUE(processEventsUntil([&] { return pending.isFinished(); }));
        // Runs deliveries that were still queued when the reply was marked finished.
        QCoreApplication::processEvents();
    }

    testing::PrivateSessionBus m_bus;
};

TEST_F(PortalTest, ReadsTheColorSchemeAndFollowsItsChanges)
{
    FakePortal portal;
    portal.colorScheme = 1;  // prefer dark
    publishPortal(portal);
    desktop::PortalColorSchemeSource source(connect(QStringLiteral("app-side")));
    EXPECT_EQ(source.brightness(), desktop::PlatformBrightness::light);  // until the portal answers
    // The spy is attached before the event loop runs again, so it also catches the first change,
    // from light to dark.
    QSignalSpy changes(&source, &desktop::DeviceBrightnessSource::brightnessChanged);
    ASSERT_TRUE(processEventsUntil([&] { return source.brightness() == desktop::PlatformBrightness::dark; }));
    EXPECT_EQ(portal.lastRead, QStringLiteral("org.freedesktop.appearance/color-scheme"));

    struct Step
    {
        const char *name;
        QString settingNamespace;
        QString key;
        QVariant value;
        desktop::PlatformBrightness expected;
    };
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    // The steps build on each other: each starts from the brightness the last one left. The two
    // foreign settings come while it is dark and carry values that would mean light, so wrongly
    // accepting either would show.
    const std::vector<Step> steps = {
        {"prefer light", appearance, "color-scheme", QVariant(2u), desktop::PlatformBrightness::light},
        {"prefer dark", appearance, "color-scheme", QVariant(1u), desktop::PlatformBrightness::dark},
        {"another key", appearance, "accent-color", QVariant(0u), desktop::PlatformBrightness::dark},
        {"another namespace", "org.gnome.desktop.interface", "color-scheme", QVariant(2u),
         desktop::PlatformBrightness::dark},
        {"no preference", appearance, "color-scheme", QVariant(0u), desktop::PlatformBrightness::light},
        {"unknown value", appearance, "color-scheme", QVariant(7u), desktop::PlatformBrightness::light},
        {"not a number", appearance, "color-scheme", QVariant(QStringLiteral("dark")),
         desktop::PlatformBrightness::light},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        announce(step.settingNamespace, step.key, step.value);
        roundTrip();
        EXPECT_EQ(source.brightness(), step.expected);
    }
    // Every signal was a real change.
    desktop::PlatformBrightness previous = desktop::PlatformBrightness::light;
    // The expected sequence is dark, light, dark, light: the first answer, then the three steps
    // that alter the brightness. A repeated value would mean a signal without a change.
    for (const auto &args : changes) {
        const auto value = args.at(0).value<desktop::PlatformBrightness>();
        EXPECT_NE(value, previous);
        previous = value;
    }
}

TEST_F(PortalTest, LightWithoutAPortalOrWithoutABus)
{
    desktop::PortalColorSchemeSource noPortal(connect(QStringLiteral("app-side")));
    QSignalSpy changes(&noPortal, &desktop::DeviceBrightnessSource::brightnessChanged);
    // The wait must time out: a Read that fails leaves the initial light as it is and announces
    // nothing.
    EXPECT_FALSE(changes.wait(300));
    EXPECT_EQ(noPortal.brightness(), desktop::PlatformBrightness::light);

    desktop::PortalColorSchemeSource noBus(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_EQ(noBus.brightness(), desktop::PlatformBrightness::light);
}

}  // namespace
}  // namespace velmarine::studio

#include "portal_color_scheme_source_test.moc"
