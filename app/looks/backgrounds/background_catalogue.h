#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include "app/looks/backgrounds/background_category.h"
#include "app/looks/virtual_background_mode.h"

namespace velmarine::looks {

// What each virtual background is: its label, its group, the colours of its
// gradient and, for the pictures, the file it shows. A value outside the
// catalogue reads as the plain studio look.

QString backgroundLabel(VirtualBackgroundMode mode);
BackgroundCategory backgroundCategoryOf(VirtualBackgroundMode mode);
bool isPhotoBackground(VirtualBackgroundMode mode);
// The packaged picture ("assets/…", a resource under ":/"), for the two
// picture modes of the nature and studio groups and the twenty photos.
std::optional<QString> backgroundAssetPath(VirtualBackgroundMode mode);
// Two or three opaque colours, top-left to bottom-right.
QList<QColor> backgroundGradientColors(VirtualBackgroundMode mode);
// True for the nine scenes the scene painter draws.
bool hasFullScene(VirtualBackgroundMode mode);

}  // namespace velmarine::looks
