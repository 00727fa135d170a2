#pragma once

#include <QString>

namespace velmarine::looks {

// The tabs of the design panel, in their order.
enum class DesignTab { lowerThirds, lighting, backgrounds };

// "DesignTab." and the value's name, for diagnostics only.
QString toString(DesignTab tab);

}  // namespace velmarine::looks
