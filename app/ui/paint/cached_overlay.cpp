#include "app/ui/paint/cached_overlay.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmarine::ui {

namespace {

// Parts are found in tiles this many pixels on a side: small enough that a thin
// edge costs little more than its own pixels, large enough for few copies.
constexpr int kTile = 16;

bool tileIsEmpty(const QImage &image, const QRect &tile)
{
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = tile.left(); x <= tile.right(); ++x) {
            if (line[x] != 0)
                return false;
        }
    }
    return true;
}

// Runs of non-empty tiles along each band of tile rows; a run that continues
// one of the band above (a side edge) extends it.
QList<QRect> nonEmptyParts(const QImage &image)
{
    QList<QRect> parts;
    QList<qsizetype> above;  // indexes in parts of the last band's runs
    for (int y = 0; y < image.height(); y += kTile) {
        const int h = std::min(kTile, image.height() - y);
        QList<qsizetype> band;
        const auto addRun = [&](int from, int to) {
            for (const qsizetype i : std::as_const(above)) {
                QRect &part = parts[i];
                if (part.left() == from && part.right() == to - 1 && part.bottom() == y - 1) {
                    part.setBottom(y + h - 1);
                    band.append(i);
                    return;
                }
            }
            parts.append(QRect(from, y, to - from, h));
            band.append(parts.size() - 1);
        };
        int runStart = -1;
        for (int x = 0; x < image.width(); x += kTile) {
            const QRect tile(x, y, std::min(kTile, image.width() - x), h);
            if (tileIsEmpty(image, tile)) {
                if (runStart >= 0)
                    addRun(runStart, x);
                runStart = -1;
            } else if (runStart < 0) {
                runStart = x;
            }
        }
        if (runStart >= 0)
            addRun(runStart, image.width());
        above = band;
    }
    return parts;
}

}  // namespace

CachedOverlay::Target CachedOverlay::targetFor(const QPainter &painter, const QRectF &box)
{
    // Whole device pixels around the box, so anti-aliased edges that spill a
    // fraction of a pixel past it are kept.
    const QTransform device = painter.deviceTransform();
    const QRectF shown = device.mapRect(box);
    Target target;
    target.origin = QPoint(int(std::floor(shown.left())), int(std::floor(shown.top())));
    target.size = QSize(std::max(1, int(std::ceil(shown.right())) - target.origin.x()),
                        std::max(1, int(std::ceil(shown.bottom())) - target.origin.y()));
    target.placement = device * QTransform::fromTranslate(-target.origin.x(), -target.origin.y());
    target.dpi = QSize(painter.device()->logicalDpiX(), painter.device()->logicalDpiY());
    return target;
}

bool CachedOverlay::holds(const QPainter &painter, const QRectF &box) const
{
    const Target target = targetFor(painter, box);
    return !m_image.isNull() && m_image.size() == target.size && m_placement == target.placement && m_dpi == target.dpi;
}

void CachedOverlay::paint(QPainter &painter, const QRectF &box, const std::function<void(QPainter &)> &draw)
{
    const Target target = targetFor(painter, box);
    if (m_image.isNull() || m_image.size() != target.size || m_placement != target.placement || m_dpi != target.dpi)
        rebuild(target, draw);
    painter.save();
    // Device pixel = origin + image pixel, whatever the painter's scale.
    painter.setWorldTransform(QTransform::fromTranslate(target.origin.x(), target.origin.y())
                              * painter.deviceTransform().inverted() * painter.worldTransform());
    for (const QRect &part : std::as_const(m_parts))
        painter.drawImage(part.topLeft(), m_image, part);
    painter.restore();
}

void CachedOverlay::rebuild(const Target &target, const std::function<void(QPainter &)> &draw)
{
    m_image = QImage(target.size, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    // Text takes its size from the device's resolution: draw at the target's.
    m_image.setDotsPerMeterX(int(std::lround(target.dpi.width() / 0.0254)));
    m_image.setDotsPerMeterY(int(std::lround(target.dpi.height() / 0.0254)));
    m_placement = target.placement;
    m_dpi = target.dpi;
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(target.placement);
        draw(painter);
    }
    m_parts = nonEmptyParts(m_image);
}

}  // namespace velmarine::ui
