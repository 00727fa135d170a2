/*
 * Turns a template id into a readable label by using its value as an index into a list of names.
 */
#include "app/looks/lower_thirds/lower_third_template_id.h"

#include <array>

namespace velmarine::looks {

namespace {

// Must follow the enum's order, since the place is the only link between a name and its value.
constexpr std::array<const char *, kLowerThirdTemplateCount> kNames{
    "cleanMinimal",    "classicBroadcast", "royalBlackGold", "neonGlass",     "breakingNews", "podcastPill",
    "corporateRibbon", "cyberGradient",    "editorialSerif", "warmElegant",   "lecture",      "socialHandle",
    "sportsSlant",     "softPastel",       "newsroomSplit",  "fineUnderline", "goldSeal",
};

}  // namespace

QString toString(LowerThirdTemplateId id)
{
    const int index = int(id);
    // 9 ends in "warmElegant"; 17 is past the list and ends in "17".
    const QString name = index >= 0 && index < kLowerThirdTemplateCount ? QLatin1String(kNames[std::size_t(index)])
                                                                        : QString::number(index);
    return QStringLiteral("LowerThirdTemplateId.") + name;
}

}  // namespace velmarine::looks
