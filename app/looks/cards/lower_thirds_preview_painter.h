#pragma once

#include <QColor>

#include "app/looks/cards/preview_painter.h"

namespace velmarine::looks {

// A dim screen with a person and a lower third over it: a dark bar with a strip
// and a title line in the design's accent.
class LowerThirdsPreviewPainter final : public PreviewPainter
{
public:
    explicit LowerThirdsPreviewPainter(const QColor &accent)
        : m_accent(accent)
    {
    }

    const QColor &accent() const { return m_accent; }

    void paint(QPainter &painter, const QSizeF &size) const override;
    bool shouldRepaint(const PreviewPainter &previous) const override;

private:
    QColor m_accent;
};

}  // namespace velmarine::looks
