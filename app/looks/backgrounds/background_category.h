#pragma once

#include <QString>

namespace velmarine::looks {

// The groups of the background picker, in the order it shows them.
enum class BackgroundCategory {
    basic,
    nature,
    studio,
    photo,
};

// "BackgroundCategory." and the value's name, for diagnostics only.
QString toString(BackgroundCategory category);

}  // namespace velmarine::looks
