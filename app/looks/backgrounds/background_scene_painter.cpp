/*
 * Paints the nine drawn backgrounds with plain shapes. The entry point checks the size, saves the
 * painter, turns on antialiasing and picks one scene function by mode. Each scene starts with a
 * backdrop gradient and then works from back to front, so the order of its calls decides what
 * covers what. Positions are fractions of width and height, while many line widths, blurs and
 * insets are fixed lengths. The functions leave their pen and brush set, so later steps must
 * choose their own; the entry point restores the caller's state.
 */
#include "app/looks/backgrounds/background_scene_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

#include "app/looks/backgrounds/scene_painting.h"
#include "app/ui/paint/blurred_shape.h"

namespace velmarine::looks {

namespace {

using Mode = VirtualBackgroundMode;

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// An opaque colour at a fraction of full opacity, rounded to the nearest level.
QColor faded(QRgb value, double opacity)
{
    QColor c = QColor::fromRgb(value);
    // The opacity must lie between 0 and 1: 0.28 gives 71.4, stored as 71.
    c.setAlpha(int(std::lround(255 * opacity)));
    return c;
}

// Each channel from a to b, truncated to a whole level.
QColor lerp(QRgb a, QRgb b, double t)
{
    // Stays within valid channel values only while t is between 0 and 1.
    const auto channel = [t](int from, int to) { return int(from + (to - from) * t); };
    return QColor(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

// A stroke as the scenes draw them: flat ends and mitred corners unless asked.
QPen stroke(const QColor &colour, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    return QPen(colour, width, Qt::SolidLine, cap, Qt::MiterJoin);
}

// Fills a rectangle with a top-to-bottom gradient through the colours.
void fillGradientRect(QPainter &p, const QRectF &rect, const QList<QColor> &colours)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(double(i) / double(colours.size() - 1), colours[i]);
    p.fillRect(rect, gradient);
}

// Leaves the painter with no pen and the disc's colour as brush; outlines drawn afterwards must
// reset both.
void fillDisc(QPainter &p, const QPointF &centre, double radius, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

void glowDisc(QPainter &p, const QPointF &centre, double radius, const QColor &colour, double sigma)
{
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    ui::BlurredShape().paint(p, disc, colour, sigma);
}

void paintMistyForest(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0xCFE3D8), rgb(0x9FB8AD)});
    // Three rows of pines from far to near, each larger, lower and darker. The last row has a
    // blend of 2 / 2.5 = 0.8, so its red goes from 159 towards 27 and ends at 53.
    for (int j = 0; j < 3; ++j) {
        const QColor row = lerp(0x9FB8AD, 0x1B3A2E, j / 2.5);
        // Trees stand a fifth, a seventh and a ninth of the width apart in the three rows.
        const double s = w / (2 * j + 5);
        const double baseLine = (0.8 + 0.1 * j) * h;
        // Starts left of the canvas and runs past its right side so that the rows have no bare
        // edges. The sine and cosine take v in canvas units rather than as a fraction, so the
        // irregularities differ between sizes but repeat exactly at the same size.
        for (double v = -0.3 * s; v < w + s; v += s)
            drawPine(p, QPointF(v + 0.18 * s * std::sin(0.13 * v + 2.1 * j), baseLine), row,
                     (0.52 + 0.16 * j + 0.05 * std::cos(0.21 * v)) * h);
        // A band of mist over the feet of this row, painted before the next row so that nearer
        // trees stand in front of it. The last band runs from 0.9 to 1.12 of the height, past the
        // canvas, and needs the caller's clip.
        fillGradientRect(p, QRectF(0, (0.7 + 0.1 * j) * h, w, 0.22 * h),
                         {faded(0xFFFFFF, 0), faded(0xFFFFFF, 0.28), faded(0xFFFFFF, 0)});
    }
}

void paintSunsetMountains(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0x4C1D95), rgb(0xF472B6), rgb(0xFDBA74)});
    const QPointF sun(0.7 * w, 0.46 * h);
    fillDisc(p, sun, 0.1 * h, rgb(0xFEF3C7));
    // The glow is larger than the sun and lies over it, so it tints the disc as well as the sky
    // around it.
    glowDisc(p, sun, 0.18 * h, faded(0xFEF3C7, 1.0 / 3), 18);
    struct Ridge
    {
        double base, amplitude, frequency, phase, peak;
        QRgb colour;
    };
    // Far to near, each ridge lower and darker, hiding part of the one behind. The base is passed
    // as a fraction of the height, but the amplitude is scaled to canvas units here.
    for (const Ridge &r : {Ridge{0.66, 0.22, 1.1, 0.4, 1.3, 0x6D3A7C}, Ridge{0.78, 0.2, 1.5, 2.2, 1.2, 0x3B1F5C},
                           Ridge{0.9, 0.14, 2, 4.1, 1, 0x1E1038}})
        p.fillPath(ridgePath({w, h}, r.base, r.amplitude * h, r.frequency, r.phase, r.peak), rgb(r.colour));
}

void paintOceanBeach(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {QColor(125, 211, 252), rgb(0xE0F2FE)}, 0.55);
    fillDisc(p, QPointF(0.22 * w, 0.2 * h), 0.07 * h, rgb(0xFEF9C3));
    fillGradientRect(p, QRectF(QPointF(0, 0.5 * h), QPointF(w, 0.78 * h)), {rgb(0x0EA5E9), rgb(0x38BDF8)});
    p.setPen(stroke(faded(0xFFFFFF, 0.35), 2, Qt::RoundCap));
    for (int j = 0; j < 6; ++j) {
        // Spreads the six lines over the sea's 0.28 of the height: the first lies at 0.542 and the
        // last at 0.738. Each starts 0.07 of the width further right and is a quarter of the width
        // long.
        const double y = 0.5 * h + (0.15 + 0.14 * j) * 0.28 * h;
        p.drawLine(QPointF((0.05 + 0.07 * j) * w, y), QPointF((0.3 + 0.07 * j) * w, y));
    }
    // The shoreline stays an open path so that its foam can be stroked alone; the copy is closed
    // through the bottom corners to fill the sand. The curve never drops below 0.76 of the height
    // and the sea reaches 0.78, so no gap opens between them.
    QPainterPath shore(QPointF(0, 0.74 * h));
    shore.quadTo(QPointF(0.5 * w, 0.68 * h), QPointF(w, 0.76 * h));
    QPainterPath sand = shore;
    sand.lineTo(w, h);
    sand.lineTo(0, h);
    sand.closeSubpath();
    QLinearGradient sandColours(0, 0.68 * h, 0, h);
    sandColours.setColorAt(0, rgb(0xFDE68A));
    sandColours.setColorAt(1, rgb(0xF5C77E));
    p.fillPath(sand, sandColours);
    p.strokePath(shore, stroke(faded(0xFFFFFF, 0.8), 5));
}

void paintMeadow(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0x38BDF8), rgb(0xBAE6FD)}, 0.65);
    p.setPen(Qt::NoPen);
    p.setBrush(faded(0xFFFFFF, 0.9));
    for (int j = 0; j < 3; ++j)
        p.drawEllipse(QPointF((0.2 + 0.3 * j) * w, (0.2 + 0.08 * (j % 2)) * h), 0.11 * w, 0.035 * h);
    struct Ridge
    {
        double base, amplitude, frequency, phase;
        QRgb colour;
    };
    for (const Ridge &r : {Ridge{0.62, 0.1, 0.9, 1, 0x65A30D}, Ridge{0.74, 0.09, 1.2, 3, 0x4D7C0F},
                           Ridge{0.88, 0.07, 1.6, 0.3, 0x3F6212}})
        p.fillPath(ridgePath({w, h}, r.base, r.amplitude * h, r.frequency, r.phase), rgb(r.colour));
    // Seeded afresh on every paint, so the flowers never move.
    QRandomGenerator random(4);
    constexpr QRgb kFlowers[] = {0xFDE047, 0xFFFFFF, 0xF9A8D4};
    for (int j = 0; j < 26; ++j) {
        // Three draws per flower, in separate statements so that their order is fixed. Adding or
        // removing one would move the flowers that follow. The centres fall between 0.74 and 0.98
        // of the height, with radii from 3 to 5.
        const double r1 = random.generateDouble();
        const double r2 = random.generateDouble();
        const double r3 = random.generateDouble();
        fillDisc(p, QPointF(r1 * w, (0.74 + 0.24 * r2) * h), 3 + 2 * r3, rgb(kFlowers[j % 3]));
    }
}

void paintNeonStudio(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0x0B1020), rgb(0x1E1B4B)});
    struct Tube
    {
        double left, top, width, height;
        QRgb colour;
    };
    for (const Tube &t : {Tube{0.08, 0.14, 0.2, 0.5, 0xD946EF}, Tube{0.72, 0.1, 0.2, 0.56, 0x22D3EE},
                          Tube{0.4, 0.2, 0.2, 0.34, 0x8B5CF6}}) {
        const QRectF tube(t.left * w, t.top * h, t.width * w, t.height * h);
        QPainterPath glow;
        // The glow shape is 10 larger than the tube on each side and is painted first, leaving the
        // outline sharp on top.
        glow.addRoundedRect(tube.adjusted(-10, -10, 10, 10), 12, 12);
        ui::BlurredShape().paint(p, glow, faded(t.colour, 0.32), 16);
        p.setPen(stroke(rgb(t.colour), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(tube, 8, 8);
    }
    // The floor comes after the tubes, so it covers any glow that spreads this far down on a small
    // canvas.
    p.fillRect(QRectF(QPointF(0, 0.86 * h), QPointF(w, h)), rgb(0x12122A));
    p.setPen(stroke(rgb(0xD946EF), 2));
    p.drawLine(QPointF(0, 0.86 * h), QPointF(w, 0.86 * h));
}

void paintModernLoft(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0xF5F5F4), rgb(0xD6D3D1)});
    const QRectF window(QPointF(0.08 * w, 0.1 * h), QPointF(0.44 * w, 0.65 * h));
    fillGradientRect(p, window, {rgb(0xBAE6FD), rgb(0xE0F2FE)});
    p.setPen(stroke(rgb(0x44403C), 5));
    // Without this the frame would be filled with whatever brush is set and could hide the panes.
    p.setBrush(Qt::NoBrush);
    p.drawRect(window);
    p.drawLine(QPointF(window.center().x(), window.top()), QPointF(window.center().x(), window.bottom()));
    p.drawLine(QPointF(window.left(), window.center().y()), QPointF(window.right(), window.center().y()));
    p.fillRect(QRectF(QPointF(0.58 * w, 0.34 * h), QPointF(0.92 * w, 0.365 * h)), rgb(0x57534E));
    constexpr QRgb kBooks[] = {0xF59E0B, 0x0EA5E9, 0xEF4444, 0x22C55E};
    for (int j = 0; j < 4; ++j) {
        // Books are 0.03 of the width wide and 0.045 apart, leaving small gaps. They all end at
        // 0.34 of the height, the top of the shelf, while their tops alternate between 0.22 and
        // 0.25.
        const double left = (0.6 + 0.045 * j) * w;
        p.fillRect(QRectF(QPointF(left, (0.22 + 0.03 * (j % 2)) * h), QPointF(left + 0.03 * w, 0.34 * h)),
                   rgb(kBooks[j]));
    }
    p.fillRect(QRectF(QPointF(0, 0.82 * h), QPointF(w, h)), rgb(0x78716C));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x15803D));
    p.drawEllipse(QPointF(0.84 * w, 0.72 * h), 0.12 * h, 0.06 * w);
    // At 1600 by 900 the leaves reach down to 744 and the pot begins at 734, so drawing the pot
    // later lets it cover their lower end.
    const QSizeF pot(0.1 * h, 0.05 * w);
    p.fillRect(QRectF(QPointF(0.84 * w - pot.width() / 2, 0.86 * h - pot.height() / 2), pot), rgb(0xB45309));
}

void paintNewsDesk(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0x1E3A8A), rgb(0x0B1F5C)});
    p.setPen(stroke(faded(0xFFFFFF, 0.06), 14));
    for (int j = 0; j < 8; ++j)
        p.drawLine(QPointF(j / 7.0 * w, 0), QPointF((j / 7.0 - 0.1) * w, h));
    const QPointF globe(0.8 * w, 0.35 * h);
    const double r = 0.2 * h;
    fillDisc(p, globe, r, faded(0x60A5FA, 0.2));
    // The disc's brush is still set here and would fill the three outlines that follow.
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(faded(0x93C5FD, 2.0 / 3), 2));
    p.drawEllipse(globe, r, r);
    p.setPen(stroke(faded(0x93C5FD, 0.533), 1.5));
    // These two ellipses share the ring's radius on one axis, so they touch it at top and bottom
    // and at left and right.
    p.drawEllipse(globe, 0.07 * h, 0.2 * h);
    p.drawEllipse(globe, 0.2 * h, 0.07 * h);
    p.fillRect(QRectF(QPointF(0, 0.8 * h), QPointF(w, h)), rgb(0x0F172A));
    p.fillRect(QRectF(QPointF(0, 0.8 * h), QPointF(w, 0.8 * h + 6)), rgb(0xDC2626));
    p.fillRect(QRectF(QPointF(0.06 * w, 0.1 * h), QPointF(0.28 * w, 0.1 * h + 8)), rgb(0xDC2626));
}

void paintBlackGold(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0x0A0A0E), rgb(0x1F1707)});
    const QPen frame = stroke(rgb(0xD4AF37), 2.5);
    const QPen inner = stroke(faded(0xD4AF37, 0.533), 1);
    p.setBrush(Qt::NoBrush);
    for (int j = 0; j < 4; ++j) {
        // Four panels starting at 0.1, 0.32, 0.54 and 0.76 of the width; the last ends at 0.92,
        // leaving nearly equal margins.
        const QRectF outline((0.1 + 0.22 * j) * w, 0.12 * h, 0.16 * w, 0.6 * h);
        p.setPen(frame);
        p.drawRect(outline);
        p.setPen(inner);
        p.drawRect(outline.adjusted(8, 8, -8, -8));
    }
    p.fillRect(QRectF(QPointF(0, 0.82 * h), QPointF(w, h)), rgb(0x14110A));
    p.setPen(frame);
    p.drawLine(QPointF(0, 0.82 * h), QPointF(w, 0.82 * h));
}

void paintDarkStudio(QPainter &p, double w, double h)
{
    fillVerticalGradient(p, {w, h}, {rgb(0x1B1D26), rgb(0x0E0F14)});
    QRadialGradient spot(QPointF(0.5 * w, 0.4 * h), 0.6 * h);
    spot.setColorAt(0, faded(0xFFFFFF, 0.2));
    // Fades to white at zero opacity, and the gradient keeps that last stop beyond its radius, so
    // filling the whole canvas leaves no visible edge.
    spot.setColorAt(1, faded(0xFFFFFF, 0));
    p.fillRect(QRectF(0, 0, w, h), spot);
    // Painted after the light, whose radius reaches the bottom of the canvas, so the floor stays
    // dark.
    p.fillRect(QRectF(QPointF(0, 0.84 * h), QPointF(w, h)), rgb(0x0A0B0F));
}

}  // namespace

void BackgroundScenePainter::paint(QPainter &painter, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    // Leaves before the save below, so saves and restores stay paired.
    if (w <= 0 || h <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // There is no default label, so a compiler's switch warning can point out a mode that was not
    // handled. A mode flagged as a scene in the catalogue needs a painter here, because
    // BackgroundLayer then skips the gradient and the box would stay empty.
    switch (m_mode) {
    case Mode::mistyForest:
        paintMistyForest(painter, w, h);
        break;
    case Mode::sunsetMountains:
        paintSunsetMountains(painter, w, h);
        break;
    case Mode::oceanBeach:
        paintOceanBeach(painter, w, h);
        break;
    case Mode::meadow:
        paintMeadow(painter, w, h);
        break;
    case Mode::neonStudio:
        paintNeonStudio(painter, w, h);
        break;
    case Mode::modernLoft:
        paintModernLoft(painter, w, h);
        break;
    case Mode::newsDesk:
        paintNewsDesk(painter, w, h);
        break;
    case Mode::luxuryBlackGold:
        paintBlackGold(painter, w, h);
        break;
    case Mode::studioDark:
        paintDarkStudio(painter, w, h);
        break;
    // The plain look, the blurs and the pictures have no scene.
    case Mode::none:
    case Mode::blurSoft:
    case Mode::blurStrong:
    case Mode::natureForest:
    case Mode::podcastInterior:
    case Mode::photoWarmMinimalist:
    case Mode::photoTealLivingRoom:
    case Mode::photoLitBookshelf:
    case Mode::photoNeutralPanels:
    case Mode::photoNeutralLounge:
    case Mode::photoCottageDoor:
    case Mode::photoFlowerGarden:
    case Mode::photoGardenPergola:
    case Mode::photoFrontPorch:
    case Mode::photoNewsSet:
    case Mode::photoBusStop:
    case Mode::photoSoftGallery:
    case Mode::photoModernLounge:
    case Mode::photoClassroom:
    case Mode::photoLibrary:
    case Mode::photoCafeCorner:
    case Mode::photoExecutiveOffice:
    case Mode::photoMountainLake:
    case Mode::photoNavyStage:
    case Mode::photoAmberPodcast:
        break;
    }
    painter.restore();
}

}  // namespace velmarine::looks
