/*
 * Paints pieces of rooms and landscapes from simple shapes, sized largely in proportion to the
 * rectangle, height or width passed in. The larger pieces build on a few helpers for colours,
 * gradients and round lights. Everything goes straight onto the caller's painter and later shapes
 * cover earlier ones, so the order of statements is the order of depth. Pens and brushes stay set
 * on return, so a new piece must set its own before drawing. Pieces with chance details draw from
 * the caller's generator and move it on for whatever uses it next.
 */
#include "tools/background_painter/room_kit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "app/looks/backgrounds/scene_painting.h"

namespace background_painter {

// The alpha byte of rgb is ignored, so plain 0xRRGGBB constants work; transparency comes from
// opacity alone, from 0 to 1.
QColor hex(QRgb rgb, double opacity)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

namespace {

// The gradient runs from the top left corner to the point given, which sets its direction.
void fillAlong(QPainter &p, const QRectF &rect, const QList<QColor> &colours, const QPointF &to)
{
    QLinearGradient g(rect.topLeft(), to);
    // Spreads the stops evenly over 0 to 1: three colours land at 0, 0.5 and 1. A single colour
    // goes at 0, since the division would otherwise be 0 by 0.
    for (qsizetype i = 0; i < colours.size(); ++i)
        g.setColorAt(colours.size() == 1 ? 0 : double(i) / double(colours.size() - 1), colours[i]);
    p.fillRect(rect, g);
}

}  // namespace

void fillVertical(QPainter &p, const QRectF &rect, const QList<QColor> &colours)
{
    fillAlong(p, rect, colours, rect.bottomLeft());
}

void fillHorizontal(QPainter &p, const QRectF &rect, const QList<QColor> &colours)
{
    fillAlong(p, rect, colours, rect.topRight());
}

void softLight(QPainter &p, const QPointF &centre, double radius, const QColor &colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    QColor edge = colour;
    // Full transparency at the radius matters because the square filled below has corners outside
    // the circle. They take the last stop, so no square outline shows.
    edge.setAlpha(0);
    g.setColorAt(1, edge);
    p.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), g);
}

// The strength is the black's opacity at the full radius, from 0 to 1. The radius is about 1190
// pixels and a corner lies about 1101 from the centre, so corners get roughly 83% of it.
void vignette(QPainter &p, double strength)
{
    QRadialGradient g(QPointF(X(0.5), Y(0.5)), X(0.62));
    // Clear out to 55% of the radius, about 655 pixels, so the middle of the top and bottom edges,
    // 540 away, stays untouched.
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, int(255 * strength)));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), g);
}

// The boards value is the number of boards across the bottom edge of the canvas; zero or less
// leaves the plain gradient.
void floorBoards(QPainter &p, double top, QRgb near, QRgb far, int boards, QRgb seam)
{
    const QRectF floor(QPointF(0, Y(top)), QPointF(kWidth, kHeight));
    fillVertical(p, floor, {hex(far), hex(near)});
    if (boards <= 0)
        return;
    // Seams run towards a vanishing point above the middle of the picture.
    p.setPen(QPen(hex(seam, 0.35), 2));
    const QPointF vanish(X(0.5), Y(top) - Y(0.5));
    // Runs one canvas width past both sides, because a seam that meets the bottom edge outside the
    // picture can still cross it further up.
    for (int i = -boards; i <= 2 * boards; ++i) {
        const double x = X(double(i) / boards);
        // The share of the way from the vanishing point to the bottom edge at which the floor
        // starts. With top at 0.7 it is 540 / 864 = 0.625, so the seam ending at x = 0 starts at x
        // = 360.
        const double t = (floor.top() - vanish.y()) / (kHeight - vanish.y());
        p.drawLine(QPointF(vanish.x() + (x - vanish.x()) * t, floor.top()), QPointF(x, kHeight));
    }
}

void windowPane(QPainter &p, const QRectF &rect, const QList<QColor> &sky, QRgb frame, int columns, int rows)
{
    fillVertical(p, rect, sky);
    softLight(p, rect.center() + QPointF(0, -rect.height() * 0.2), rect.width() * 0.6, hex(0xFFFFFF, 0.35));
    // Bar, frame and sill all scale from this; the floor of 6 pixels holds for windows up to 300
    // wide.
    const double bar = std::max(6.0, rect.width() * 0.02);
    p.setPen(Qt::NoPen);
    p.setBrush(hex(frame));
    // Starts at 1 because the outer frame covers the edges; one column therefore gives no upright
    // bar.
    for (int c = 1; c < columns; ++c)
        p.drawRect(QRectF(rect.left() + rect.width() * c / columns - bar / 2, rect.top(), bar, rect.height()));
    for (int r = 1; r < rows; ++r)
        p.drawRect(QRectF(rect.left(), rect.top() + rect.height() * r / rows - bar / 2, rect.width(), bar));
    // Without an empty brush the outer rectangle would be filled with the frame colour and hide
    // the sky. Its pen straddles the edge by 0.8 bar each way, which is where the sill begins.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hex(frame), bar * 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawRect(rect);
    // A sill below it.
    p.fillRect(QRectF(rect.left() - bar * 2, rect.bottom() + bar * 0.8, rect.width() + bar * 4, bar * 1.4), hex(frame));
}

// The list of spines must not be empty, since a colour is picked from it for each book.
void bookshelf(QPainter &p, const QRectF &rect, QRgb wood, int shelves, QRandomGenerator &random,
               const QList<QRgb> &spines)
{
    const double side = rect.width() * 0.03;
    p.fillRect(rect, hex(wood));
    // The darker back leaves a wooden border at the top and sides; the bottom needs none, as the
    // last shelf board covers it.
    p.fillRect(rect.adjusted(side, side, -side, 0), QColor(wood).darker(160));
    const double step = (rect.height() - side) / shelves;
    for (int s = 0; s < shelves; ++s) {
        // The top of this shelf's board, on which the books stand. The board is 0.8 side thick, so
        // the last one ends exactly at the bottom of rect.
        const double bottom = rect.top() + side + step * (s + 1) - side * 0.8;
        double x = rect.left() + side * 1.5;
        while (x < rect.right() - side * 2.5) {
            const double w = step * (0.1 + 0.08 * random.generateDouble());
            const double h = step * (0.55 + 0.3 * random.generateDouble());
            // A book that would run into the right side ends the row, leaving a small space there.
            if (x + w > rect.right() - side * 1.5)
                break;
            const QColor spine = hex(spines[random.bounded(int(spines.size()))]);
            // The colour is already drawn by now, so a gap uses up as many random numbers as a
            // book. About one place in nine is left empty.
            if (random.bounded(9) == 0) {
                x += w * 1.4;  // a gap now and then
                continue;
            }
            p.fillRect(QRectF(x, bottom - h, w, h), spine);
            p.fillRect(QRectF(x + w * 0.15, bottom - h * 0.8, w * 0.7, h * 0.06), spine.lighter(140));
            x += w + 1.5;
        }
        p.fillRect(QRectF(rect.left(), bottom, rect.width(), side * 0.8), hex(wood));
    }
}

// The base is the middle of the pot's underside. The pot takes 0.28 of the height and the upright
// leaf 0.72, so together they fill it exactly.
void pottedPlant(QPainter &p, const QPointF &base, double height, QRgb leaves, QRgb pot)
{
    const double potH = height * 0.28;
    const double potW = height * 0.3;
    p.setPen(Qt::NoPen);
    const QColor leaf = hex(leaves);
    // Leaves: long ovals fanned out from the top of the pot.
    for (int i = 0; i < 9; ++i) {
        // Nine leaves from -70 to 70 degrees, with i = 4 upright. The outermost are 0.64 of the
        // height long.
        const double angle = -70 + i * 17.5;
        p.save();
        // Moves the origin to the pot's rim, so the rotation pivots there and each leaf grows
        // towards negative y. The save and restore keep the turns from adding up.
        p.translate(base.x(), base.y() - potH);
        p.rotate(angle);
        p.setBrush(i % 2 ? leaf : leaf.darker(120));
        p.drawEllipse(QRectF(-height * 0.07, -height * (0.72 - 0.02 * std::abs(i - 4)), height * 0.14,
                             height * (0.72 - 0.02 * std::abs(i - 4))));
        p.restore();
    }
    // The pot comes after the leaves so that it covers their feet; it narrows to 76% of its width
    // at the bottom.
    QPainterPath body;
    body.moveTo(base.x() - potW / 2, base.y() - potH);
    body.lineTo(base.x() + potW / 2, base.y() - potH);
    body.lineTo(base.x() + potW * 0.38, base.y());
    body.lineTo(base.x() - potW * 0.38, base.y());
    body.closeSubpath();
    p.fillPath(body, hex(pot));
    p.fillRect(QRectF(base.x() - potW * 0.52, base.y() - potH, potW * 1.04, potH * 0.14), QColor(pot).darker(115));
}

// Built from back to front: backrest, seat, arms, legs. Proportions follow rect, but the corner
// radii are fixed in pixels.
void sofa(QPainter &p, const QRectF &rect, QRgb colour)
{
    const QColor c = hex(colour);
    p.setPen(Qt::NoPen);
    p.setBrush(c.darker(112));
    p.drawRoundedRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() * 0.62), 24, 24);  // back
    p.setBrush(c);
    const double arm = rect.width() * 0.08;
    p.drawRoundedRect(QRectF(rect.left() + arm * 0.6, rect.top() + rect.height() * 0.45, rect.width() - arm * 1.2,
                             rect.height() * 0.35),
                      16, 16);  // seat
    p.setBrush(c.darker(105));
    p.drawRoundedRect(QRectF(rect.left(), rect.top() + rect.height() * 0.3, arm, rect.height() * 0.55), 18, 18);
    p.drawRoundedRect(QRectF(rect.right() - arm, rect.top() + rect.height() * 0.3, arm, rect.height() * 0.55), 18, 18);
    // Cushion seam and legs.
    p.fillRect(QRectF(rect.center().x() - 2, rect.top() + rect.height() * 0.47, 4, rect.height() * 0.3), c.darker(125));
    // The legs start at 0.85 of the height, where the arms end, and the two x values place them as
    // mirror images.
    p.setBrush(QColor(0x3B, 0x2A, 0x1E));
    for (const double x : {rect.left() + arm * 0.5, rect.right() - arm * 0.9})
        p.drawRect(QRectF(x, rect.top() + rect.height() * 0.85, arm * 0.4, rect.height() * 0.15));
}

// The light goes down first so that the pole and shade stay crisp on top of it. The shade's top
// edge is at 0.96 of the height.
void floorLamp(QPainter &p, const QPointF &base, double height, QRgb metal, QRgb shade, bool lit)
{
    const QPointF top(base.x(), base.y() - height * 0.82);
    if (lit)
        softLight(p, top, height * 0.55, hex(0xFFE3A3, 0.45));
    p.setPen(QPen(hex(metal), std::max(4.0, height * 0.012)));
    p.drawLine(base, top);
    p.setPen(Qt::NoPen);
    p.setBrush(hex(metal));
    p.drawEllipse(QRectF(base.x() - height * 0.08, base.y() - height * 0.02, height * 0.16, height * 0.03));
    QPainterPath cone;
    const double w = height * 0.2;
    cone.moveTo(top.x() - w * 0.35, top.y() - height * 0.14);
    cone.lineTo(top.x() + w * 0.35, top.y() - height * 0.14);
    cone.lineTo(top.x() + w * 0.5, top.y() + height * 0.02);
    cone.lineTo(top.x() - w * 0.5, top.y() + height * 0.02);
    cone.closeSubpath();
    p.fillPath(cone, lit ? hex(shade).lighter(115) : hex(shade));
}

// The shade hangs below the cord, so the mouth is at drop plus 0.45 width: a drop of 200 and a
// width of 100 put it 245 pixels under the hook.
void pendantLamp(QPainter &p, const QPointF &hook, double drop, double width, QRgb shade, bool lit)
{
    p.setPen(QPen(hex(0x1F1F1F), 2));
    p.drawLine(hook, hook + QPointF(0, drop));
    const QPointF mouth = hook + QPointF(0, drop + width * 0.45);
    if (lit)
        softLight(p, mouth, width * 2.2, hex(0xFFD58A, 0.4));
    QPainterPath bell;
    bell.moveTo(hook.x() - width * 0.12, hook.y() + drop);
    bell.lineTo(hook.x() + width * 0.12, hook.y() + drop);
    bell.quadTo(QPointF(hook.x() + width * 0.5, hook.y() + drop + width * 0.1), mouth + QPointF(width * 0.5, 0));
    bell.lineTo(mouth + QPointF(-width * 0.5, 0));
    bell.quadTo(QPointF(hook.x() - width * 0.5, hook.y() + drop + width * 0.1),
                QPointF(hook.x() - width * 0.12, hook.y() + drop));
    p.fillPath(bell, hex(shade));
    // The glowing opening has to follow the bell, which would otherwise cover its upper half.
    if (lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(hex(0xFFF4D6));
        p.drawEllipse(mouth, width * 0.35, width * 0.06);
    }
}

void rug(QPainter &p, const QRectF &rect, QRgb colour, QRgb edge)
{
    p.setPen(QPen(hex(edge), 6));
    p.setBrush(hex(colour));
    p.drawEllipse(rect);
}

void pictureFrame(QPainter &p, const QRectF &rect, QRgb frame, const QList<QColor> &art)
{
    // For a picture 200 wide the frame is 10 pixels and the pale mount another 8, leaving 164 for
    // the art.
    const double edge = std::max(6.0, rect.width() * 0.05);
    p.fillRect(rect.translated(6, 8), QColor(0, 0, 0, 40));
    p.fillRect(rect, hex(frame));
    const QRectF inner = rect.adjusted(edge, edge, -edge, -edge);
    p.fillRect(inner, hex(0xF5F1EA));
    const QRectF canvas = inner.adjusted(edge * 0.8, edge * 0.8, -edge * 0.8, -edge * 0.8);
    fillVertical(p, canvas, art);
}

void wallPanels(QPainter &p, const QRectF &rect, int count, QRgb face, QRgb shadow)
{
    const double w = rect.width() / count;
    for (int i = 0; i < count; ++i) {
        const QRectF panel(rect.left() + i * w, rect.top(), w, rect.height());
        // Giving the face colour twice keeps the left half flat; only the right half falls away
        // into shadow, which makes each panel look raised.
        fillHorizontal(p, panel, {hex(face), hex(face), hex(shadow)});
        p.fillRect(QRectF(panel.right() - 3, panel.top(), 3, panel.height()), hex(shadow));
    }
}

// The crown overlaps the top of the trunk, so no gap opens between them. The two darker side blobs
// are drawn before the lighter one in front.
void roundTree(QPainter &p, const QPointF &base, double height, QRgb trunk, QRgb leaves)
{
    p.setPen(Qt::NoPen);
    p.setBrush(hex(trunk));
    p.drawRect(QRectF(base.x() - height * 0.04, base.y() - height * 0.45, height * 0.08, height * 0.45));
    const QColor leaf = hex(leaves);
    p.setBrush(leaf.darker(115));
    p.drawEllipse(QPointF(base.x() - height * 0.15, base.y() - height * 0.58), height * 0.24, height * 0.22);
    p.drawEllipse(QPointF(base.x() + height * 0.16, base.y() - height * 0.6), height * 0.24, height * 0.22);
    p.setBrush(leaf);
    p.drawEllipse(QPointF(base.x(), base.y() - height * 0.75), height * 0.3, height * 0.27);
}

void flowerBed(QPainter &p, const QRectF &rect, int count, QRandomGenerator &random, const QList<QRgb> &petals,
               QRgb leaves)
{
    p.setPen(Qt::NoPen);
    p.setBrush(hex(leaves));
    p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    for (int i = 0; i < count; ++i) {
        const QPointF at(rect.left() + rect.width() * random.generateDouble(),
                         rect.top() + rect.height() * (0.1 + 0.8 * random.generateDouble()));
        // The radius runs from 8 to about 14 pixels, and flowers lower in the bed can grow larger,
        // as if they stood nearer.
        const double r = 5 + 7 * random.generateDouble() * (at.y() - rect.top()) / rect.height() + 3;
        p.setBrush(hex(petals[random.bounded(int(petals.size()))]));
        p.drawEllipse(at, r, r);
        p.setBrush(hex(0xFDE68A));
        p.drawEllipse(at, r * 0.35, r * 0.35);
    }
}

// The three ovals are painted separately, so with a translucent colour their overlaps come out
// denser.
void cloud(QPainter &p, const QPointF &centre, double width, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, width * 0.5, width * 0.16);
    p.drawEllipse(centre + QPointF(-width * 0.15, -width * 0.1), width * 0.2, width * 0.15);
    p.drawEllipse(centre + QPointF(width * 0.1, -width * 0.13), width * 0.24, width * 0.18);
}

// Only the amplitude is turned from a fraction of the canvas height into pixels, 0.1 becoming 108;
// the base is passed on unchanged.
void mountains(QPainter &p, double base, double amplitude, double frequency, double phase, QRgb colour, double peak)
{
    p.fillPath(velmarine::looks::ridgePath(QSizeF(kWidth, kHeight), base, amplitude * kHeight, frequency, phase, peak),
               hex(colour));
}

// The arm leans left to an elbow and comes back to the head, which covers its end. The head's top
// lies 1.1 heights above the base, so leave room for it.
void microphone(QPainter &p, const QPointF &base, double height, QRgb body)
{
    p.setPen(QPen(hex(0x1C1917), height * 0.03, Qt::SolidLine, Qt::RoundCap));
    const QPointF elbow(base.x() - height * 0.25, base.y() - height * 0.55);
    const QPointF head(base.x() + height * 0.05, base.y() - height * 0.9);
    p.drawLine(base, elbow);
    p.drawLine(elbow, head);
    p.setPen(Qt::NoPen);
    p.setBrush(hex(body));
    p.drawRoundedRect(QRectF(head.x() - height * 0.07, head.y() - height * 0.2, height * 0.14, height * 0.28),
                      height * 0.07, height * 0.07);
    p.setBrush(hex(body).lighter(140));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(head.x() - height * 0.05, head.y() - height * 0.15 + i * height * 0.04, height * 0.1, 3));
}

void desk(QPainter &p, const QRectF &top, QRgb surface, QRgb front)
{
    p.fillRect(top, hex(surface));
    // The front reaches down to the bottom of the canvas whatever the height of the desk top.
    p.fillRect(QRectF(top.left() + top.width() * 0.04, top.bottom(), top.width() * 0.92, Y(1) - top.bottom()),
               hex(front));
    p.fillRect(QRectF(top.left(), top.bottom() - 4, top.width(), 4), QColor(surface).darker(130));
}

// The centres stay within area, but the lights are 18 to 58 pixels in radius and can spill over
// its edges. The colours must not be empty.
void bokeh(QPainter &p, const QRectF &area, int count, QRandomGenerator &random, const QList<QRgb> &colours,
           double opacity)
{
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + area.width() * random.generateDouble(),
                         area.top() + area.height() * random.generateDouble());
        softLight(p, at, 18 + 40 * random.generateDouble(), hex(colours[random.bounded(int(colours.size()))], opacity));
    }
}

}  // namespace background_painter
