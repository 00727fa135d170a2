#pragma once

#include "app/looks/cards/preview_painter.h"

namespace velmarine::looks {

// A smiling face before a ring light, with sparkles around: the light is wider
// and brighter and the sparkles clearer while beauty is on; the face stays the
// same.
class BeautyPreviewPainter final : public PreviewPainter
{
public:
    explicit BeautyPreviewPainter(bool beautyOn)
        : m_beautyOn(beautyOn)
    {
    }

    bool beautyOn() const { return m_beautyOn; }

    void paint(QPainter &painter, const QSizeF &size) const override;
    bool shouldRepaint(const PreviewPainter &previous) const override;

private:
    bool m_beautyOn;
};

}  // namespace velmarine::looks
