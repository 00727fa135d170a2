#pragma once

namespace velmarine::desktop {

// The desktop's light or dark preference, as far as the app follows it.
enum class PlatformBrightness { light, dark };

}  // namespace velmarine::desktop
