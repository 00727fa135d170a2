/*
 * Paints the outdoor pictures back to front: sky, distant trees, hills or buildings, ground, then
 * the nearer objects, with a vignette last. Depth comes from this order, since later shapes hide
 * the feet and edges of earlier ones, and from sizes that grow towards the bottom of the picture.
 * Plants, stones and buildings are scattered with numbers from the caller's generator, so one
 * extra draw shifts the ones after it in the same scene. Shapes also inherit whatever pen and
 * brush was set before them. Pixel figures in the comments below take the picture as 1920 by 1080.
 */
#include <QPainterPath>

#include <cmath>

#include "app/looks/backgrounds/scene_painting.h"
#include "tools/background_painter/room_kit.h"
#include "tools/background_painter/scenes.h"

namespace background_painter {

using velmarine::looks::drawPine;

void forestValley(QPainter &p, QRandomGenerator &random)
{
    fillVertical(p, box(0, 0, 1, 0.6), {hex(0x9CC9E8), hex(0xF8E3B0), hex(0xF4C36A)});
    softLight(p, QPointF(X(0.5), Y(0.42)), Y(0.45), hex(0xFFF1C7, 0.85));
    mountains(p, 0.5, 0.14, 1.3, 0.8, 0x8FA7B8, 1.1);
    // The nearer range is painted second so that it overlaps the foot of the paler one behind.
    mountains(p, 0.58, 0.12, 1.8, 2.6, 0x5F7F6A);
    // The valley floor in evening light, a river winding to the middle.
    fillVertical(p, box(0, 0.6, 1, 1), {hex(0xA3A94A), hex(0x4D6B22)});
    QPainterPath river(QPointF(X(0.44), Y(1)));
    // The outline goes up the left bank, across the far end and down the right bank. It is 0.015
    // wide at the far end and 0.18 at the front, about 29 against 346 pixels, which gives the
    // river its distance.
    river.cubicTo(QPointF(X(0.36), Y(0.82)), QPointF(X(0.6), Y(0.72)), QPointF(X(0.5), Y(0.61)));
    river.lineTo(QPointF(X(0.515), Y(0.61)));
    river.cubicTo(QPointF(X(0.66), Y(0.72)), QPointF(X(0.46), Y(0.84)), QPointF(X(0.62), Y(1)));
    river.closeSubpath();
    p.fillPath(river, hex(0xBFE3F0));
    // Rows go from far to near: trees grow from 0.22 to 0.42 of the height, get darker and stand
    // lower, so each row overlaps the one behind.
    for (int row = 0; row < 3; ++row) {
        const QColor c = hex(row == 0 ? 0x2F5A3A : row == 1 ? 0x1F4A2C : 0x14361F);
        const double h = Y(0.22 + 0.1 * row);
        // Starts off the picture so that the edge is covered too. Nearer rows reach less far in,
        // 0.3, 0.24, then 0.18, keeping the river open. The shift of up to 14 pixels is smaller
        // than the smallest step of 46, so trees stay in order, and x * 0.04 lowers the ground
        // towards the middle.
        for (double x = -40; x < X(0.3 - 0.06 * row); x += 46 + 10 * row)
            drawPine(p, QPointF(x + 14 * random.generateDouble(), Y(0.66 + 0.1 * row) + x * 0.04), c, h);
        // Mirrors the left side: it starts beyond the right edge, counts down, and measures the
        // slope from X(1).
        for (double x = X(1) + 40; x > X(0.7 + 0.06 * row); x -= 46 + 10 * row)
            drawPine(p, QPointF(x - 14 * random.generateDouble(), Y(0.66 + 0.1 * row) + (X(1) - x) * 0.04), c, h);
    }
    vignette(p, 0.25);
}

void flowerGarden(QPainter &p, QRandomGenerator &random)
{
    fillVertical(p, box(0, 0, 1, 0.55), {hex(0x7DC4EE), hex(0xDDF1FB)});
    cloud(p, QPointF(X(0.22), Y(0.14)), X(0.16), hex(0xFFFFFF, 0.9));
    cloud(p, QPointF(X(0.74), Y(0.1)), X(0.2), hex(0xFFFFFF, 0.85));
    // Nine trees run from -0.04 to 1.04, past both edges, with heights cycling through 0.36, 0.42
    // and 0.48. They stand at 0.56, and the lawn painted next from 0.52 hides their feet.
    for (int i = 0; i < 9; ++i)
        roundTree(p, QPointF(X(-0.04 + i * 0.135), Y(0.56)), Y(0.36 + 0.06 * (i % 3)), 0x5B4636,
                  i % 2 ? 0x3F8A3A : 0x4E9B43);
    fillVertical(p, box(0, 0.52, 1, 1), {hex(0x7DB35A), hex(0x4F8A35)});
    // A gravel path runs from the front to the middle.
    QPainterPath path(QPointF(X(0.38), Y(1)));
    // Narrows from 0.24 wide at the front to 0.03 at the far end, so it seems to lead away.
    path.lineTo(QPointF(X(0.485), Y(0.56)));
    path.lineTo(QPointF(X(0.515), Y(0.56)));
    path.lineTo(QPointF(X(0.62), Y(1)));
    path.closeSubpath();
    p.fillPath(path, hex(0xD9C8A6));
    const QList<QRgb> petals{0xF472B6, 0xFB7185, 0xFDE047, 0xFFFFFF, 0xC084FC, 0xFB923C};
    // Nearer beds are deeper and hold more flowers, 30 in the first row and 66 in the last. Their
    // inner edge moves outwards as the path widens: the last left bed ends at 0.36, just beside
    // the path's front corner at 0.38.
    for (int row = 0; row < 4; ++row) {
        const double top = 0.58 + row * 0.1;
        const double depth = 0.05 + row * 0.03;
        const double inner = 0.47 - row * 0.03;
        flowerBed(p, box(-0.02, top, inner - 0.02, top + depth), 30 + row * 12, random, petals, 0x3F7A2A);
        flowerBed(p, box(1.02 - inner + 0.02, top, 1.02, top + depth), 30 + row * 12, random, petals, 0x3F7A2A);
    }
    vignette(p, 0.2);
}

void gardenPergola(QPainter &p, QRandomGenerator &random)
{
    fillVertical(p, box(0, 0, 1, 0.6), {hex(0x93C5E8), hex(0xE8F3F8)});
    // The trees stand at 0.62, slightly below the lawn's top edge at 0.6, so the lawn must be
    // painted after them to cover their feet.
    for (int i = 0; i < 7; ++i)
        roundTree(p, QPointF(X(0.02 + i * 0.16), Y(0.62)), Y(0.4), 0x5B4636, i % 2 ? 0x4D7C3A : 0x5E8F45);
    fillVertical(p, box(0, 0.6, 1, 1), {hex(0x8DB86B), hex(0x5C8C3E)});
    // Stone paving under the pergola.
    fillVertical(p, box(0.22, 0.74, 0.78, 1), {hex(0xCFC6B8), hex(0xB3A897)});
    p.setPen(QPen(hex(0x9A8F7E), 2));
    // The lines fall at 0.792 to 0.948 in steps of 0.052, cutting the paving into five courses; a
    // fifth line would land on the bottom edge.
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(X(0.22), Y(0.74 + i * 0.052)), QPointF(X(0.78), Y(0.74 + i * 0.052)));
    const QRgb wood = 0xF2EDE4;
    p.setPen(Qt::NoPen);
    for (const double x : {0.25, 0.43, 0.57, 0.75})
        p.fillRect(box(x - 0.012, 0.22, x + 0.012, 0.8), hex(wood));
    p.fillRect(box(0.2, 0.2, 0.8, 0.24), hex(0xE2DBCF));
    // These cross pieces are drawn over the beam and are taller than it, 0.17 to 0.25 against 0.2
    // to 0.24, so their ends show above and below.
    for (int i = 0; i < 12; ++i)
        p.fillRect(box(0.21 + i * 0.05, 0.17, 0.22 + i * 0.05, 0.25), hex(wood));
    // Vines over the beams and down the posts.
    const QList<QRgb> vine{0x4D7C0F, 0x65A30D, 0x3F6212};
    // The first 160 leaves go on the beam. The other 100 go to the posts in turn by i % 4, 25 on
    // each. The four positions repeat those of the posts above and have to change with them.
    for (int i = 0; i < 260; ++i) {
        const bool beam = i < 160;
        const QPointF at = beam
            ? QPointF(X(0.2 + 0.6 * random.generateDouble()), Y(0.16 + 0.1 * random.generateDouble()))
            : QPointF(X((i % 4 == 0       ? 0.25
                             : i % 4 == 1 ? 0.43
                             : i % 4 == 2 ? 0.57
                                          : 0.75)
                        + 0.02 * (random.generateDouble() - 0.5)),
                      Y(0.24 + 0.4 * random.generateDouble()));
        // The bound is the number of vine colours; a colour added to the list is not picked until
        // this is raised.
        p.setBrush(hex(vine[random.bounded(3)]));
        p.drawEllipse(at, 9 + 8 * random.generateDouble(), 7 + 5 * random.generateDouble());
        // About one leaf in six gets a blossom on the same centre. Its radius of 5 is below the
        // smallest leaf, 9 by 7, so green still shows around it.
        if (random.bounded(6) == 0) {
            p.setBrush(hex(0xE9A8D8));
            p.drawEllipse(at, 5, 5);
        }
    }
    pottedPlant(p, QPointF(X(0.16), Y(0.9)), Y(0.3), 0x3F7A2A, 0xB45309);
    pottedPlant(p, QPointF(X(0.84), Y(0.9)), Y(0.3), 0x3F7A2A, 0xB45309);
    vignette(p, 0.2);
}

void frontPorch(QPainter &p, QRandomGenerator &random)
{
    // Siding.
    fillVertical(p, box(0, 0, 1, 0.78), {hex(0xE9EEF2), hex(0xD5DDE3)});
    p.setPen(QPen(hex(0xB8C4CC), 2));
    for (double y = Y(0.03); y < Y(0.78); y += Y(0.035))
        p.drawLine(QPointF(0, y), QPointF(kWidth, y));
    // Door with a transom window, centred.
    p.fillRect(box(0.42, 0.16, 0.58, 0.78), hex(0xF8FAFC));
    // The door is set inside the pale rectangle painted just before, which stays visible as a
    // casing 0.015 wide at both sides.
    p.fillRect(box(0.435, 0.24, 0.565, 0.78), hex(0x1E3A5F));
    windowPane(p, box(0.435, 0.175, 0.565, 0.225), {hex(0xFEF3C7), hex(0xFDE68A)}, 0xF8FAFC, 4, 1);
    // Two columns of three raised panels: they cover 0.448 to 0.492 and 0.508 to 0.552, evenly
    // about the door's middle at 0.5.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            p.fillRect(box(0.448 + i * 0.06, 0.27 + j * 0.16, 0.492 + i * 0.06, 0.41 + j * 0.16),
                       QColor(0x1E3A5F).lighter(125));
    p.setBrush(hex(0xD4AF37));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(X(0.55), Y(0.52)), 7, 7);
    // Windows either side, with shutters.
    for (const double x : {0.12, 0.72}) {
        windowPane(p, box(x, 0.2, x + 0.16, 0.56), {hex(0xCFE7F5), hex(0x9CC7E0)}, 0xF8FAFC, 2, 2);
        p.fillRect(box(x - 0.04, 0.19, x - 0.012, 0.57), hex(0x2F4858));
        p.fillRect(box(x + 0.172, 0.19, x + 0.2, 0.57), hex(0x2F4858));
    }
    // Wall lanterns glowing beside the door.
    for (const double x : {0.39, 0.61}) {
        // Glow, then dark body, then lit glass: the glass is smaller than the body, whose rim
        // stays as the lantern's frame, and neither is tinted by the glow.
        softLight(p, QPointF(X(x), Y(0.36)), Y(0.12), hex(0xFFD58A, 0.55));
        p.fillRect(box(x - 0.008, 0.33, x + 0.008, 0.4), hex(0x1F2937));
        p.fillRect(box(x - 0.005, 0.345, x + 0.005, 0.385), hex(0xFFE7B0));
    }
    // Porch floor, railing and planters.
    floorBoards(p, 0.78, 0xA07850, 0x8A6642, 14, 0x5C4128);
    // The two rails stop at 0.36 and 0.64, leaving the way to the door at 0.42 to 0.58 open.
    p.fillRect(box(0, 0.6, 0.36, 0.62), hex(0xF8FAFC));
    p.fillRect(box(0.64, 0.6, 1, 0.62), hex(0xF8FAFC));
    // Twelve balusters, the last starting at 0.34. They reach down to 0.8 while the floor begins
    // at 0.78, so they have to follow the floorboards for their feet to stand on them.
    for (double x = 0.01; x < 0.36; x += 0.03)
        p.fillRect(box(x, 0.62, x + 0.008, 0.8), hex(0xF8FAFC));
    for (double x = 0.65; x < 1; x += 0.03)
        p.fillRect(box(x, 0.62, x + 0.008, 0.8), hex(0xF8FAFC));
    pottedPlant(p, QPointF(X(0.37), Y(0.84)), Y(0.26), 0x3F7A2A, 0x7C4A2D);
    pottedPlant(p, QPointF(X(0.63), Y(0.84)), Y(0.26), 0x3F7A2A, 0x7C4A2D);
    flowerBed(p, box(0.0, 0.9, 0.3, 1.0), 40, random, {0xF472B6, 0xFFFFFF, 0xFB923C}, 0x3F7A2A);
    flowerBed(p, box(0.7, 0.9, 1.0, 1.0), 40, random, {0xF472B6, 0xFFFFFF, 0xFB923C}, 0x3F7A2A);
    vignette(p, 0.2);
}

void cottageDoor(QPainter &p, QRandomGenerator &random)
{
    // A cream stone wall.
    fillVertical(p, box(0, 0, 1, 1), {hex(0xEDE3D1), hex(0xD8C9AE)});
    p.setPen(Qt::NoPen);
    // Sixteen courses of 0.066 add up to 1.056, enough to fill the full height.
    for (int row = 0; row < 16; ++row) {
        const double y = row * Y(0.066);
        // Stones are 112 pixels wide but the step varies from 120 to 150, so the joints range from
        // 8 to 38 pixels and the wall looks uneven. Odd courses start 60 pixels further left to
        // stagger them.
        for (double x = (row % 2) * -60.0; x < kWidth; x += 120 + 30 * random.generateDouble()) {
            const QColor stone = hex(0xE3D5BC).darker(100 + random.bounded(14));
            p.setBrush(stone);
            p.drawRoundedRect(QRectF(x + 4, y + 4, 112, Y(0.066) - 8), 14, 14);
        }
    }
    // The arched door, centred, with a lantern above it.
    QPainterPath arch;
    const QRectF door = box(0.41, 0.2, 0.59, 0.86);
    arch.moveTo(door.bottomLeft());
    arch.lineTo(door.left(), door.top() + door.width() / 2);
    // A half circle of radius 172.8, half the door's width, swept clockwise from the left side
    // over the top to the right.
    arch.arcTo(QRectF(door.left(), door.top(), door.width(), door.width()), 180, -180);
    arch.lineTo(door.bottomRight());
    arch.closeSubpath();
    p.fillPath(arch, hex(0x9A8F80));
    // Shrinks the arch about its bottom centre. QTransform applies the last call first: move that
    // point to the origin, scale, move back. The foot stays on the step, while the outer arch
    // shows as a stone frame of about 17 pixels at the sides and 36 at the top.
    const QPainterPath leaf = QTransform::fromTranslate(door.center().x(), door.bottom())
                                  .scale(0.9, 0.95)
                                  .translate(-door.center().x(), -door.bottom())
                                  .map(arch);
    p.fillPath(leaf, hex(0x2E5E4E));
    p.setPen(QPen(hex(0x244A3D), 4));
    for (int i = 1; i < 5; ++i) {
        // The 0.05 and 0.9 repeat the leaf's side inset and width scale, so four seams divide it
        // into five equal planks. Changing the scale above means changing both.
        const double x = door.left() + door.width() * (0.05 + 0.9 * i / 5);
        // Starting a quarter of the width down, at 86 pixels, keeps the outer seams inside the
        // curve, which at those places is about 68 pixels below the arch's top.
        p.drawLine(QPointF(x, door.top() + door.width() * 0.25), QPointF(x, door.bottom()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0x1C1917));
    p.drawEllipse(QPointF(X(0.565), Y(0.56)), 9, 9);
    p.fillRect(box(0.4, 0.86, 0.6, 0.9), hex(0x8A7F70));
    softLight(p, QPointF(X(0.5), Y(0.13)), Y(0.14), hex(0xFFD58A, 0.6));
    p.fillRect(box(0.492, 0.1, 0.508, 0.16), hex(0x1F2937));
    p.fillRect(box(0.495, 0.112, 0.505, 0.148), hex(0xFFE7B0));
    // Climbing roses and pots either side; a path of grass and stones.
    fillVertical(p, box(0, 0.9, 1, 1), {hex(0x7FA35A), hex(0x5F8540)});
    for (int i = 0; i < 140; ++i) {
        const bool left = i % 2 == 0;
        // Leaves grow at 0.33 to 0.4 and 0.6 to 0.67. With the largest radius of 18 pixels they
        // reach x 786 on the left, just short of the door frame at 787, and the right side
        // matches.
        const QPointF at(X(left ? 0.33 + 0.07 * random.generateDouble() : 0.6 + 0.07 * random.generateDouble()),
                         Y(0.15 + 0.7 * random.generateDouble()));
        // Multiples of 5 are tested first, so i = 15, which 3 also divides, becomes a rose. That
        // gives 28 roses among 140 leaves.
        p.setBrush(hex(i % 5 == 0 ? 0xF9A8D4 : i % 3 == 0 ? 0x3F6212 : 0x4D7C0F));
        p.drawEllipse(at, 10 + 8 * random.generateDouble(), 8 + 6 * random.generateDouble());
    }
    pottedPlant(p, QPointF(X(0.3), Y(0.93)), Y(0.3), 0x4D7C0F, 0xB45309);
    pottedPlant(p, QPointF(X(0.7), Y(0.93)), Y(0.3), 0x4D7C0F, 0xB45309);
    vignette(p, 0.22);
}

void busStop(QPainter &p, QRandomGenerator &random)
{
    fillVertical(p, box(0, 0, 1, 0.6), {hex(0xA5C8E4), hex(0xE3EEF5)});
    // Buildings along the far side of the street.
    double x = -20;
    int i = 0;
    // Buildings are 180 to 300 pixels wide, and the last may run off the right edge, where the
    // image cuts it. Walls end at 0.62, where the street painted next begins, and i % 4 keeps
    // neighbours from sharing a colour.
    while (x < kWidth) {
        const double w = 180 + 120 * random.generateDouble();
        const double top = Y(0.12 + 0.2 * random.generateDouble());
        const QColor wall = hex(QList<QRgb>{0xC9B8A6, 0xB7C3C9, 0xD6C7B0, 0xA9A39A}[i % 4]);
        p.fillRect(QRectF(x, top, w, Y(0.62) - top), wall);
        // Windows start above 0.56 and are 34 pixels high, so they end before the wall does. The
        // column limit leaves at least 12 pixels to the building's right side.
        for (double wy = top + 24; wy < Y(0.56); wy += 56)
            for (double wx = x + 18; wx < x + w - 40; wx += 50)
                p.fillRect(QRectF(wx, wy, 28, 34), hex(0x6B8499));
        x += w + 6;
        ++i;
    }
    // Pavement and kerb.
    fillVertical(p, box(0, 0.62, 1, 0.7), {hex(0x5B6168), hex(0x4B5057)});
    fillVertical(p, box(0, 0.7, 1, 1), {hex(0xBDB8B0), hex(0xA8A29A)});
    p.setPen(QPen(hex(0x8F8A82), 2));
    for (double px = 0; px < kWidth; px += 160)
        p.drawLine(QPointF(px, Y(0.7)), QPointF(px - 120, Y(1)));
    // The shelter, centred: a glass back, a roof and a bench.
    const QRectF shelter = box(0.3, 0.2, 0.7, 0.84);
    // The glass starts below the 30 pixel roof and is mostly transparent, so it must come after
    // the street for the buildings to show through.
    p.fillRect(shelter.adjusted(0, 30, 0, 0), hex(0xDCEBF5, 0.35));
    p.fillRect(QRectF(shelter.left() - 20, shelter.top(), shelter.width() + 40, 30), hex(0x334155));
    // The offsets of 4 and 8 account for the 8 pixel post: the middle one is centred and the right
    // one ends flush with the shelter.
    for (const double fx : {shelter.left(), shelter.center().x() - 4, shelter.right() - 8})
        p.fillRect(QRectF(fx, shelter.top() + 30, 8, shelter.height() - 30), hex(0x475569));
    // An advert panel at one end.
    p.fillRect(QRectF(shelter.right() - X(0.1), shelter.top() + 60, X(0.085), shelter.height() * 0.62), hex(0x0EA5E9));
    softLight(p, QPointF(shelter.right() - X(0.058), shelter.top() + 260), 160, hex(0xFFFFFF, 0.35));
    p.fillRect(box(0.36, 0.66, 0.58, 0.69), hex(0x9A6B3F));
    p.fillRect(box(0.37, 0.69, 0.38, 0.76), hex(0x475569));
    p.fillRect(box(0.56, 0.69, 0.57, 0.76), hex(0x475569));
    // The stop sign on its pole.
    p.fillRect(box(0.78, 0.14, 0.786, 0.88), hex(0x475569));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xDC2626));
    // Centred on 0.783, the middle of the pole, and tall enough to hide the pole's upper end. The
    // white bar takes the same centre.
    p.drawEllipse(QPointF(X(0.783), Y(0.17)), 42, 42);
    p.setBrush(hex(0xFFFFFF));
    p.drawRect(QRectF(X(0.783) - 30, Y(0.17) - 8, 60, 16));
    vignette(p, 0.2);
}

void mountainLake(QPainter &p, QRandomGenerator &random)
{
    fillVertical(p, box(0, 0, 1, 0.56), {hex(0x60A5FA), hex(0xBFDBFE), hex(0xE0F2FE)});
    cloud(p, QPointF(X(0.3), Y(0.16)), X(0.18), hex(0xFFFFFF, 0.8));
    cloud(p, QPointF(X(0.78), Y(0.12)), X(0.14), hex(0xFFFFFF, 0.75));
    mountains(p, 0.54, 0.34, 1.0, 1.9, 0x64748B, 1.4);
    // Snow on the peaks: the same ridge, lighter, clipped to its top.
    p.save();
    // Only the part of the ridge above 0.34 turns white. The shape arguments in the next call must
    // equal those of the grey ridge, or the snow would not follow the peaks.
    p.setClipRect(box(0, 0, 1, 0.34));
    mountains(p, 0.54, 0.34, 1.0, 1.9, 0xF1F5F9, 1.4);
    // Without the restore the clip would stay on, and the lake, banks and beach, which all lie
    // below 0.34, would not appear.
    p.restore();
    mountains(p, 0.56, 0.16, 1.7, 0.5, 0x3F5A4C);
    // The lake mirrors the sky.
    fillVertical(p, box(0, 0.56, 1, 0.86), {hex(0x7BA6C9), hex(0x2F6690)});
    p.setPen(QPen(hex(0xFFFFFF, 0.3), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 22; ++i) {
        // Ripples lie between 0.6 and 0.84, on the water and above the beach that is painted
        // later.
        const double y = Y(0.6 + 0.24 * random.generateDouble());
        const double cx = X(random.generateDouble());
        p.drawLine(QPointF(cx - 40, y), QPointF(cx + 40, y));
    }
    // Pine shores on both sides and a pebble beach in front.
    for (const int side : {0, 1}) {
        // A wooded bank on each side, narrowing towards the middle.
        const auto at = [side](double fx, double fy) { return QPointF(side ? X(1 - fx) : X(fx), Y(fy)); };
        // The same outline serves both shores because at flips the horizontal: at(0.3, 0.6) is x
        // 0.3 on the left and 0.7 on the right. The pines keep drawing from the generator, so the
        // two sides are not exact mirrors.
        QPainterPath bank(at(0, 0.54));
        bank.lineTo(at(0.3, 0.6));
        bank.quadTo(at(0.32, 0.66), at(0.2, 0.7));
        bank.lineTo(at(0, 0.74));
        bank.closeSubpath();
        p.fillPath(bank, hex(0x2D4A36));
        for (int i = 0; i < 9; ++i) {
            // The last pine lies at 0.276 at most, so it stays within the bank's 0.3, and 1 - fx /
            // 0.3 below stays positive. That factor falls from about 0.97 at the edge to 0.08,
            // making trees shorter and their feet less spread as the bank narrows.
            const double fx = 0.01 + 0.032 * i + 0.01 * random.generateDouble();
            drawPine(p, at(fx, 0.63 + 0.04 * (1 - fx / 0.3) * random.generateDouble()),
                     hex(i % 2 ? 0x1F3D2E : 0x24473A),
                     Y(0.24 + 0.14 * (1 - fx / 0.3) + 0.05 * random.generateDouble()));
        }
    }
    // Overlaps the lake, which reaches 0.86, so no gap can show at the waterline.
    fillVertical(p, box(0, 0.84, 1, 1), {hex(0xA8A29E), hex(0x78716C)});
    p.setPen(Qt::NoPen);
    // Pebble centres start at 0.86 and their height radius stays under 10 pixels, so they do not
    // reach the beach's upper edge at 0.84.
    for (int i = 0; i < 90; ++i) {
        p.setBrush(hex(0x57534E).lighter(100 + random.bounded(60)));
        p.drawEllipse(QPointF(X(random.generateDouble()), Y(0.86 + 0.14 * random.generateDouble())),
                      8 + 10 * random.generateDouble(), 5 + 5 * random.generateDouble());
    }
    vignette(p, 0.2);
}

}  // namespace background_painter
