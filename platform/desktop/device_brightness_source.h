#pragma once

#include <QObject>

#include "platform/desktop/platform_brightness.h"

namespace velmarine::desktop {

// The desktop's light or dark preference and its changes.
class DeviceBrightnessSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual PlatformBrightness brightness() const = 0;

signals:
    void brightnessChanged(velmarine::desktop::PlatformBrightness brightness);
};

}  // namespace velmarine::desktop
