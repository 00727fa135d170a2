/*
 * Draws the medallion in layers: rim dots, a disc over them, then two ring outlines. The radii are
 * fractions of half the shorter side, while the ring lines stay 1 wide at any size.
 */
#include "app/looks/lower_thirds/designs/gold_seal_medallion_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/ui/paint/color_tools.h"

namespace velmarine::looks {

namespace {

constexpr int kRimDots = 28;
constexpr double kTurn = 6.283185;
const QColor kRingInk = QColor::fromRgba(0xFF2A1D04);

}  // namespace

void GoldSealMedallionPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r = std::min(size.width(), size.height()) / 2;

    // One sheen across the medallion's square, top-left to bottom-right; the
    // dots and the disc all take their colour from it.
    QLinearGradient sheen(c - QPointF(r, r), c + QPointF(r, r));
    sheen.setSpread(QGradient::PadSpread);
    sheen.setColorAt(0, ui::mixColors(m_colour, Qt::white, 0.6));
    sheen.setColorAt(0.5, m_colour);
    sheen.setColorAt(1, ui::mixColors(m_colour, Qt::black, 0.35));

    // Pairs with the restore at the end, so the hint, pen and brush set here don't reach the
    // caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    for (int j = 0; j < kRimDots; ++j) {
        const double angle = j * kTurn / kRimDots;
        // At a radius of 27 the dot centres lie 24.3 out, about 5.4 apart, and each dot is 5.9
        // across, so neighbours just overlap and form a closed rim.
        painter.drawEllipse(c + QPointF(std::cos(angle), std::sin(angle)) * 0.9 * r, 0.11 * r, 0.11 * r);
    }
    // Covers the inner part of the dots and leaves their outer arcs as the scallops, so it must
    // come after them.
    painter.drawEllipse(c, 0.91 * r, 0.91 * r);

    painter.setBrush(Qt::NoBrush);
    QColor ring = kRingInk;
    ring.setAlpha(0xB3);
    painter.setPen(QPen(ring, 1));
    painter.drawEllipse(c, 0.76 * r, 0.76 * r);
    ring.setAlpha(0x66);
    painter.setPen(QPen(ring, 1));
    painter.drawEllipse(c, 0.66 * r, 0.66 * r);
    painter.restore();
}

}  // namespace velmarine::looks
