/*
 * Turns a background mode into a readable label by using its value as an index into a list of
 * names, with the bare number for a value outside the list.
 */
#include "app/looks/virtual_background_mode.h"

#include <array>

namespace velmarine::looks {

namespace {

// Must follow the enum's order: a mode inserted in the middle needs its name at the same place, or
// the later labels shift by one.
constexpr std::array<const char *, kVirtualBackgroundModeCount> kNames{
    "none",
    "blurSoft",
    "blurStrong",
    "natureForest",
    "mistyForest",
    "sunsetMountains",
    "oceanBeach",
    "meadow",
    "podcastInterior",
    "neonStudio",
    "modernLoft",
    "newsDesk",
    "luxuryBlackGold",
    "studioDark",
    "photoWarmMinimalist",
    "photoTealLivingRoom",
    "photoLitBookshelf",
    "photoNeutralPanels",
    "photoNeutralLounge",
    "photoCottageDoor",
    "photoFlowerGarden",
    "photoGardenPergola",
    "photoFrontPorch",
    "photoNewsSet",
    "photoBusStop",
    "photoSoftGallery",
    "photoModernLounge",
    "photoClassroom",
    "photoLibrary",
    "photoCafeCorner",
    "photoExecutiveOffice",
    "photoMountainLake",
    "photoNavyStage",
    "photoAmberPodcast",
};

}  // namespace

QString toString(VirtualBackgroundMode mode)
{
    const int index = int(mode);
    // 33 ends in "photoAmberPodcast"; 34 is past the list and ends in "34".
    const QString name = index >= 0 && index < kVirtualBackgroundModeCount ? QLatin1String(kNames[std::size_t(index)])
                                                                           : QString::number(index);
    return QStringLiteral("VirtualBackgroundMode.") + name;
}

}  // namespace velmarine::looks
