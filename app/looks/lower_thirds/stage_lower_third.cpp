/*
 * Measures and paints panel plates through a small cache of built overlays, keyed by the whole
 * panel state. Both calls go through overlayFor, so measuring a state and then painting it builds
 * its plate once. Even these const calls reorder the cache.
 */
#include "app/looks/lower_thirds/stage_lower_third.h"

#include <QPainter>

#include <algorithm>

namespace velmarine::looks {

namespace {

constexpr std::size_t kKeptPlates = 8;

}  // namespace

StageLowerThird::StageLowerThird(LowerThirdTemplateId id)
    : m_id(id)
{
}

const LowerThirdOverlay &StageLowerThird::overlayFor(const State &state) const
{
    const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&state](const Kept &k) { return k.state == state; });
    if (found != m_kept.begin() && found != m_kept.end()) {
        // Taken out before the erase, which destroys the entry; push_front would also invalidate
        // the iterator.
        Kept moved = std::move(*found);
        m_kept.erase(found);
        m_kept.push_front(std::move(moved));
    } else if (found == m_kept.end()) {
        // The stage has already decided that this speaker shows a plate.
        LowerThirdSpeaker speaker{state.name, state.title, state.initials, true};
        m_kept.push_front(
            {state,
             std::make_unique<LowerThirdOverlay>(
                 std::move(speaker), withBrandAccent(lowerThirdTemplateFor(m_id), state.brandColor), state.compact)});
        // A ninth state drops the one unused for longest, never the one just added at the front.
        if (m_kept.size() > kKeptPlates)
            m_kept.pop_back();
    }
    return *m_kept.front().overlay;
}

QSizeF StageLowerThird::size(const State &state) const
{
    return overlayFor(state).size();
}

void StageLowerThird::paint(QPainter &painter, const QRectF &box, const State &state, const Behind &behind) const
{
    overlayFor(state).paint(painter, box.topLeft(), {behind.picture, behind.origin});
}

}  // namespace velmarine::looks
