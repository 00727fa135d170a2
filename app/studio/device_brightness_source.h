#pragma once

#include <QObject>

#include "app/studio/platform_brightness.h"

namespace velmarine::studio {

// The desktop's light or dark preference and its changes.
class DeviceBrightnessSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual PlatformBrightness brightness() const = 0;

signals:
    void brightnessChanged(velmarine::studio::PlatformBrightness brightness);
};

}  // namespace velmarine::studio
