#pragma once

#include <QString>

namespace velmarine::looks {

// The lower-third designs, in the order of the design table, the design
// dispatch and the design cards.
enum class LowerThirdTemplateId {
    cleanMinimal,
    classicBroadcast,
    royalBlackGold,
    neonGlass,
    breakingNews,
    podcastPill,
    corporateRibbon,
    cyberGradient,
    editorialSerif,
    warmElegant,
    lecture,
    socialHandle,
    sportsSlant,
    softPastel,
    newsroomSplit,
    fineUnderline,
    goldSeal,
};

inline constexpr int kLowerThirdTemplateCount = 17;

// "LowerThirdTemplateId." and the value's name, for diagnostics only.
QString toString(LowerThirdTemplateId id);

}  // namespace velmarine::looks
