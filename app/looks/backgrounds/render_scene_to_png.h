#pragma once

#include <QByteArray>

#include "app/looks/virtual_background_mode.h"

namespace velmarine::looks {

// The size a painted scene is sent to the camera's background at: always
// 16:9, whatever the camera delivers; the host scales it to cover each frame.
inline constexpr int kScenePngWidth = 1280;
inline constexpr int kScenePngHeight = 720;

// A painted scene as a complete PNG file of 1280 x 720. Throws
// std::runtime_error when the encoder gives no data.
QByteArray renderSceneToPng(VirtualBackgroundMode mode);

}  // namespace velmarine::looks
