/*
 * Resolves a template id to the one shared design object that draws it. The id is first turned
 * into an index that fits the table whatever value comes in, and that index then picks a pointer.
 * The designs are created on the first lookup and live until the program ends, so a caller uses
 * the pointer without owning it.
 */
#include "app/looks/lower_thirds/lower_third_designs.h"

#include <array>

#include "app/looks/lower_thirds/designs/breaking_news_design.h"
#include "app/looks/lower_thirds/designs/classic_broadcast_design.h"
#include "app/looks/lower_thirds/designs/clean_minimal_design.h"
#include "app/looks/lower_thirds/designs/corporate_ribbon_design.h"
#include "app/looks/lower_thirds/designs/cyber_gradient_design.h"
#include "app/looks/lower_thirds/designs/editorial_serif_design.h"
#include "app/looks/lower_thirds/designs/fine_underline_design.h"
#include "app/looks/lower_thirds/designs/gold_seal_design.h"
#include "app/looks/lower_thirds/designs/lecture_design.h"
#include "app/looks/lower_thirds/designs/neon_glass_design.h"
#include "app/looks/lower_thirds/designs/newsroom_split_design.h"
#include "app/looks/lower_thirds/designs/podcast_pill_design.h"
#include "app/looks/lower_thirds/designs/royal_black_gold_design.h"
#include "app/looks/lower_thirds/designs/social_handle_design.h"
#include "app/looks/lower_thirds/designs/soft_pastel_design.h"
#include "app/looks/lower_thirds/designs/sports_slant_design.h"
#include "app/looks/lower_thirds/designs/warm_elegant_design.h"

namespace velmarine::looks {

namespace {

// The highest index that maps to itself. A template added after goldSeal needs this raised too:
// with a count of 18, index 16 would be sent to 17.
constexpr int kLastOwnDesign = 15;

// Indexed like the template table; a design is added by putting its object in
// its template's place.
const std::array<const LowerThirdDesign *, kLowerThirdTemplateCount> &designTable()
{
    // Static, so the addresses put in the table stay valid after the function returns; the
    // language runs each initialisation once, even when several threads make the first call.
    static const CleanMinimalDesign cleanMinimal;
    static const ClassicBroadcastDesign classicBroadcast;
    static const RoyalBlackGoldDesign royalBlackGold;
    static const NeonGlassDesign neonGlass;
    static const BreakingNewsDesign breakingNews;
    static const PodcastPillDesign podcastPill;
    static const CorporateRibbonDesign corporateRibbon;
    static const CyberGradientDesign cyberGradient;
    static const EditorialSerifDesign editorialSerif;
    static const WarmElegantDesign warmElegant;
    static const LectureDesign lecture;
    static const SocialHandleDesign socialHandle;
    static const SportsSlantDesign sportsSlant;
    static const SoftPastelDesign softPastel;
    static const NewsroomSplitDesign newsroomSplit;
    static const FineUnderlineDesign fineUnderline;
    static const GoldSealDesign goldSeal;
    // Too many entries fail to compile, but too few do not: the places left over at the end become
    // null pointers.
    static const std::array<const LowerThirdDesign *, kLowerThirdTemplateCount> table{
        &cleanMinimal,    &classicBroadcast, &royalBlackGold, &neonGlass,     &breakingNews, &podcastPill,
        &corporateRibbon, &cyberGradient,    &editorialSerif, &warmElegant,   &lecture,      &socialHandle,
        &sportsSlant,     &softPastel,       &newsroomSplit,  &fineUnderline, &goldSeal,
    };
    return table;
}

}  // namespace

int lowerThirdDesignIndex(int templateIndex)
{
    // 9 gives 9 and 15 gives 15; 16, 40 and -1 all give 17 - 1 = 16.
    return templateIndex >= 0 && templateIndex <= kLastOwnDesign ? templateIndex : kLowerThirdTemplateCount - 1;
}

const LowerThirdDesign *lowerThirdDesign(LowerThirdTemplateId id)
{
    return designTable()[std::size_t(lowerThirdDesignIndex(int(id)))];
}

}  // namespace velmarine::looks
