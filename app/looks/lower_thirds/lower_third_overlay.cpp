/*
 * Builds one speaker's plate in the constructor and afterwards only measures and paints it. The
 * speaker's own switch is checked first, then the design is looked up; either can leave the plate
 * null, which size and paint both take as nothing to show.
 */
#include "app/looks/lower_thirds/lower_third_overlay.h"

#include <QPainter>

#include "app/core/speaker_card.h"
#include "app/looks/looks_log.h"
#include "app/looks/lower_thirds/lower_third_design.h"
#include "app/looks/lower_thirds/lower_third_designs.h"

namespace velmarine::looks {

LowerThirdSpeaker LowerThirdSpeaker::of(const core::SpeakerCard &card)
{
    return {card.name(), card.title(), card.initials(), card.showLowerThird()};
}

LowerThirdOverlay::LowerThirdOverlay(LowerThirdSpeaker speaker, LowerThirdTemplate lowerThirdTemplate, bool compact)
    : m_speaker(std::move(speaker))
    , m_template(std::move(lowerThirdTemplate))
    , m_compact(compact)
{
    if (!m_speaker.showLowerThird)
        return;
    const LowerThirdDesign *design = lowerThirdDesign(m_template.id);
    if (!design) {
        qCDebug(lcLooks) << "No drawing yet for" << toString(m_template.id);
        return;
    }
    // Reads the members because the speaker and template parameters were moved from in the
    // initialiser list; compact is a plain bool and still holds its value.
    m_plate = design->build({.name = m_speaker.name,
                             .title = m_speaker.title,
                             .initials = m_speaker.initials,
                             .look = m_template,
                             .compact = compact,
                             .nameSize = nameSize(compact),
                             .titleSize = titleSize(compact)});
}

QSizeF LowerThirdOverlay::size() const
{
    return m_plate ? m_plate->size() : QSizeF(0, 0);
}

void LowerThirdOverlay::paint(QPainter &painter, const QPointF &at, const ui::PaintBackdrop &behind) const
{
    // The same size that size() reports, so a caller's layout and the drawn rectangle agree.
    if (m_plate)
        m_plate->paint(painter, QRectF(at, m_plate->size()), behind);
}

}  // namespace velmarine::looks
