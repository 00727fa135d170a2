#pragma once

#include <deque>
#include <memory>

#include "app/core/lower_third_painter.h"
#include "app/looks/lower_thirds/lower_third_overlay.h"
#include "app/looks/lower_thirds/lower_third_template.h"

namespace velmarine::looks {

// One design as the stage paints it in its panels: the table's record with the
// brand colour as its accent. The plates of the last few panel states are kept
// built, since the stage paints every panel for every frame.
class StageLowerThird final : public core::LowerThirdPainter
{
public:
    explicit StageLowerThird(LowerThirdTemplateId id);

    QSizeF size(const State &state) const override;
    void paint(QPainter &painter, const QRectF &box, const State &state, const Behind &behind) const override;

private:
    struct Kept
    {
        State state;
        std::unique_ptr<LowerThirdOverlay> overlay;
    };
    const LowerThirdOverlay &overlayFor(const State &state) const;

    LowerThirdTemplateId m_id;
    // Most recent first; four panels, with room to spare while cards change.
    mutable std::deque<Kept> m_kept;
};

}  // namespace velmarine::looks
