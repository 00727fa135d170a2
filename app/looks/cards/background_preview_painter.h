#pragma once

#include <QRectF>

#include "app/looks/cards/preview_painter.h"
#include "app/looks/virtual_background_mode.h"

namespace velmarine::looks {

// A little landscape in the background's gradient colours: a sun, two soft
// lights, two hills and a person before them. Photos are shown by their shared
// gradient, never by the picture.
class BackgroundPreviewPainter final : public PreviewPainter
{
public:
    explicit BackgroundPreviewPainter(VirtualBackgroundMode mode)
        : m_mode(mode)
    {
    }

    VirtualBackgroundMode mode() const { return m_mode; }

    // The rounded screen everything is drawn in.
    static QRectF screen(const QSizeF &size);

    void paint(QPainter &painter, const QSizeF &size) const override;
    bool shouldRepaint(const PreviewPainter &previous) const override;

private:
    VirtualBackgroundMode m_mode;
};

}  // namespace velmarine::looks
