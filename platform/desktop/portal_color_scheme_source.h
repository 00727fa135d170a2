#pragma once

#include <QDBusConnection>
#include <QDBusVariant>

#include <memory>

#include "platform/desktop/device_brightness_source.h"

namespace velmarine::desktop {

// Follows the freedesktop settings portal's org.freedesktop.appearance
// color-scheme (1 = prefer dark; 0, 2 and anything else = light). Light until
// the portal answers, and for good when there is no bus or no portal. The read
// is asynchronous, so a slow portal never holds up the first frame.
class PortalColorSchemeSource final : public DeviceBrightnessSource
{
    Q_OBJECT

public:
    explicit PortalColorSchemeSource(QDBusConnection bus, QObject *parent = nullptr);

    static std::unique_ptr<PortalColorSchemeSource> forSessionBus();

    PlatformBrightness brightness() const override { return m_brightness; }

private slots:
    void onSettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);

private:
    void take(const QVariant &colorScheme);

    QDBusConnection m_bus;
    PlatformBrightness m_brightness = PlatformBrightness::light;
};

}  // namespace velmarine::desktop
