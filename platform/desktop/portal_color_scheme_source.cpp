#include "platform/desktop/portal_color_scheme_source.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/desktop/desktop_log.h"
#include "platform/desktop/session_bus.h"

namespace velmarine::desktop {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr uint kPreferDark = 1;

// Read wraps the value in one variant more than SettingChanged does; unwrap all.
QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

PortalColorSchemeSource::PortalColorSchemeSource(QDBusConnection bus, QObject *parent)
    : DeviceBrightnessSource(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Asking for a signature registers QtDBus's own types on this thread. Without
    // it a connect made right after the bus comes up fails now and then (Qt 6.4):
    // the slot's QDBusVariant is not known yet and no change would ever arrive.
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    if (!m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qCWarning(lcDesktop) << "Cannot follow the desktop's colour scheme changes";
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    message << kNamespace << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid())
            take(reply.value().variant());
    });
}

std::unique_ptr<PortalColorSchemeSource> PortalColorSchemeSource::forSessionBus()
{
    return std::make_unique<PortalColorSchemeSource>(sessionBusIfAny());
}

void PortalColorSchemeSource::onSettingChanged(const QString &settingNamespace, const QString &key,
                                               const QDBusVariant &value)
{
    if (settingNamespace == kNamespace && key == kKey)
        take(value.variant());
}

void PortalColorSchemeSource::take(const QVariant &colorScheme)
{
    const QVariant value = unwrap(colorScheme);
    bool isNumber = false;
    const uint scheme = value.toUInt(&isNumber);
    const auto brightness = isNumber && scheme == kPreferDark ? PlatformBrightness::dark : PlatformBrightness::light;
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    emit brightnessChanged(brightness);
}

}  // namespace velmarine::desktop
