#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/ui/paint/paint_node.h"

class QPainter;

namespace velmarine::core {
class SpeakerCard;
}

namespace velmarine::looks {

// What a lower third shows of its speaker.
struct LowerThirdSpeaker
{
    QString name;
    QString title;
    QString initials;
    bool showLowerThird = true;

    static LowerThirdSpeaker of(const core::SpeakerCard &card);
    bool operator==(const LowerThirdSpeaker &) const = default;
};

// One speaker's name-and-title plate in one design: the compact form in small
// panels and previews. It takes its content's size (zero when the speaker's own
// switch is off) and is built once; callers scale it down to fit.
class LowerThirdOverlay
{
public:
    LowerThirdOverlay(LowerThirdSpeaker speaker, LowerThirdTemplate lowerThirdTemplate, bool compact);

    // N and T: the name and title sizes every design starts from.
    static double nameSize(bool compact) { return compact ? 13.0 : 16.0; }
    static double titleSize(bool compact) { return compact ? 10.5 : 12.5; }

    const LowerThirdSpeaker &speaker() const { return m_speaker; }
    const LowerThirdTemplate &lowerThirdTemplate() const { return m_template; }
    bool compact() const { return m_compact; }

    // Zero when nothing is drawn.
    QSizeF size() const;
    // Draws the plate with its top-left corner at `at`, at its own size.
    void paint(QPainter &painter, const QPointF &at, const ui::PaintBackdrop &behind = {}) const;

private:
    LowerThirdSpeaker m_speaker;
    LowerThirdTemplate m_template;
    bool m_compact;
    ui::PaintNodePtr m_plate;  // null when nothing is drawn
};

}  // namespace velmarine::looks
