#pragma once

#include <QImage>

#include "app/core/video_view_source.h"

// A video view showing a fixed picture: the left half in one colour, the right
// half in another, so cover fit and mirroring show in the pixels.
class SyntheticVideoSource : public velmarine::core::VideoViewSource
{
public:
    SyntheticVideoSource(QSize size, QColor left, QColor right, bool mirrored = false)
        : m_mirrored(mirrored)
    {
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_frame.fill(right);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                m_frame.setPixelColor(x, y, left);
    }
    QImage currentFrame() const override { return m_frame; }
    bool mirrored() const override { return m_mirrored; }

private:
    QImage m_frame;
    bool m_mirrored;
};
