/*
 * Paints two striped gradient frames at construction and then alternates between them, so a new
 * frame costs a pixel copy and no repaint.
 */
#include "bench/studio/bench_camera_source.h"

#include <QLinearGradient>
#include <QPainter>

namespace velmarine::bench {

namespace {

QImage paintedFrame(int seed, int phase)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1280, 720);
    g.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 160, 200));
    g.setColorAt(1, QColor::fromHsv((seed * 70 + 120) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    for (int x = phase * 11; x < 1280; x += 37)
        p.drawLine(x, 0, 1280 - x, 720);
    return image;
}

}  // namespace

BenchCameraSource::BenchCameraSource(int seed)
    : m_frames{paintedFrame(seed, 0), paintedFrame(seed, 1)}
    , m_shown(m_frames[0])
{
}

void BenchCameraSource::nextFrame()
{
    m_phase = 1 - m_phase;
    // copy() gives the shown image its own pixels and cache key; plain assignment would share
    // those of m_frames.
    m_shown = m_frames[m_phase].copy();
    emit frameChanged();
}

}  // namespace velmarine::bench
