#pragma once

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

#include "platform/desktop/screen_wake_lock.h"

namespace velmarine::desktop {

// The freedesktop screen saver's Inhibit and UnInhibit on the session bus.
// Without a bus or a screen saver service the requests fail quietly and nothing
// happens. A release that comes before the desktop handed out its cookie is
// carried out as soon as the cookie arrives.
class DbusScreenWakeLock final : public QObject, public ScreenWakeLock
{
    Q_OBJECT

public:
    explicit DbusScreenWakeLock(QDBusConnection bus, QObject *parent = nullptr);
    ~DbusScreenWakeLock() override;

    static std::unique_ptr<DbusScreenWakeLock> forSessionBus();

    void setHeld(bool held) override;

private:
    void inhibit();
    void release(uint cookie);

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_requesting = false;
    std::optional<uint> m_cookie;
};

}  // namespace velmarine::desktop
