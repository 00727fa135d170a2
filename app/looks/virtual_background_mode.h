#pragma once

#include <QString>

namespace velmarine::looks {

// The studio's virtual backgrounds in catalogue order (the index is what every
// choice goes by): the plain look, two blurs, painted scenes and pictures.
enum class VirtualBackgroundMode {
    none,
    blurSoft,
    blurStrong,
    natureForest,
    mistyForest,
    sunsetMountains,
    oceanBeach,
    meadow,
    podcastInterior,
    neonStudio,
    modernLoft,
    newsDesk,
    luxuryBlackGold,
    studioDark,
    photoWarmMinimalist,
    photoTealLivingRoom,
    photoLitBookshelf,
    photoNeutralPanels,
    photoNeutralLounge,
    photoCottageDoor,
    photoFlowerGarden,
    photoGardenPergola,
    photoFrontPorch,
    photoNewsSet,
    photoBusStop,
    photoSoftGallery,
    photoModernLounge,
    photoClassroom,
    photoLibrary,
    photoCafeCorner,
    photoExecutiveOffice,
    photoMountainLake,
    photoNavyStage,
    photoAmberPodcast,
};

inline constexpr int kVirtualBackgroundModeCount = 34;

// "VirtualBackgroundMode." and the value's name, for diagnostics only.
QString toString(VirtualBackgroundMode mode);

}  // namespace velmarine::looks
