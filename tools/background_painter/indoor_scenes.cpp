/*
 * Paints the indoor pictures, one function per scene, by laying opaque and translucent shapes over
 * each other from back to front: wall and floor, then light and furniture, then a vignette over
 * everything. Positions are mostly fractions of the picture that box, X and Y turn into pixels,
 * mixed with plain pixel sizes for small details. The painter's pen and brush carry over from one
 * shape to the next, so moving a shape can change its look. The random generator belongs to the
 * caller and advances with use, so adding or reordering draws alters what comes later in that
 * scene. Pixel figures in the comments below take the picture as 1920 by 1080.
 */
#include <QPainterPath>

#include <cmath>

#include "tools/background_painter/room_kit.h"
#include "tools/background_painter/scenes.h"

namespace background_painter {

namespace {

// Spine colours for the bookshelves and for the loose books in neutralPanels. That scene passes
// the list's size to bounded, so adding or removing a colour changes its picks even with the same
// seed.
const QList<QRgb> kSpines{0x7C2D12, 0x1E3A8A, 0x166534, 0xB45309, 0x6B21A8, 0xF5F5F4, 0x0F766E, 0x9F1239, 0x3F3F46};

// A wall with its skirting board and a floor below it.
void room(QPainter &p, QRgb wallTop, QRgb wallBottom, double floorTop, QRgb floorNear, QRgb floorFar, int boards)
{
    // The wall stops exactly where the floor starts, so floorTop is the single value that moves
    // the horizon of a room.
    fillVertical(p, box(0, 0, 1, floorTop), {hex(wallTop), hex(wallBottom)});
    floorBoards(p, floorTop, floorNear, floorFar, boards, 0x000000);
    // Drawn last so that it covers the lowest 0.02 of the wall: with floorTop at 0.8 it runs from
    // 0.78 to 0.8. QColor ignores the alpha bits of a QRgb, which is why a bare 0xRRGGBB value
    // still paints opaque.
    p.fillRect(box(0, floorTop - 0.02, 1, floorTop), QColor(wallBottom).lighter(112));
}

}  // namespace

// Draws nothing at random; the parameter is there because the picture table calls all scenes
// through one signature, and the void cast keeps the compiler from warning about it.
void warmMinimalist(QPainter &p, QRandomGenerator &random)
{
    room(p, 0xEADFCF, 0xD9C8B2, 0.8, 0xB08D67, 0x9C7A56, 12);
    softLight(p, QPointF(X(0.2), Y(0.1)), Y(0.7), hex(0xFFF4E0, 0.5));
    // An arched niche in the middle with a vase on a low console.
    QPainterPath niche;
    // The niche is 384 pixels wide, so its round top has a radius of 192 and the straight sides
    // end 192 pixels below the top edge.
    const QRectF n = box(0.4, 0.14, 0.6, 0.62);
    niche.moveTo(n.bottomLeft());
    niche.lineTo(n.left(), n.top() + n.width() / 2);
    // The square bounding box makes this a true half circle. Qt counts angles counter-clockwise
    // from three o'clock, so it starts at the left end, 180, and the negative sweep goes clockwise
    // over the top to the right side; a positive sweep would bulge downwards into the niche.
    niche.arcTo(QRectF(n.left(), n.top(), n.width(), n.width()), 180, -180);
    niche.lineTo(n.bottomRight());
    niche.closeSubpath();
    p.fillPath(niche, hex(0xCDB89C));
    p.fillRect(box(0.3, 0.62, 0.7, 0.66), hex(0x8A6A4B));
    p.fillRect(box(0.32, 0.66, 0.68, 0.8), hex(0xA07B57));
    p.fillRect(box(0.5 - 0.002, 0.66, 0.5 + 0.002, 0.8), hex(0x7A5C40));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xF5EFE6));
    // Centre 0.56 plus radius 0.06 puts the bottom of the vase at 0.62, exactly the top of the
    // console. The neck below starts at 0.45 and runs to 0.52, overlapping the body so no gap
    // shows.
    p.drawEllipse(QPointF(X(0.5), Y(0.56)), X(0.028), Y(0.06));
    p.drawRect(box(0.49, 0.45, 0.51, 0.52));
    p.setPen(QPen(hex(0x6B5B45), 3));
    // Five stems fan out from one point inside the neck: their tips run from 0.47 to 0.53 across,
    // and i % 2 alternates their height between 0.3 and 0.32.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(X(0.5), Y(0.46)), QPointF(X(0.47 + 0.015 * i), Y(0.3 + 0.02 * (i % 2))));
    pictureFrame(p, box(0.13, 0.22, 0.27, 0.46), 0xE7DCCB, {hex(0xD6B48C), hex(0xB97A56), hex(0x8C5A3C)});
    pottedPlant(p, QPointF(X(0.8), Y(0.86)), Y(0.42), 0x5B7B4A, 0xE7DCCB);
    rug(p, box(0.22, 0.86, 0.78, 1.06), 0xE9DFD0, 0xD4C4AC);
    (void)random;
    vignette(p, 0.18);
}

void tealLivingRoom(QPainter &p, QRandomGenerator &random)
{
    room(p, 0x2F7F7A, 0x23635F, 0.78, 0xA9825F, 0x8E6C4D, 14);
    softLight(p, QPointF(X(0.5), Y(0.2)), Y(0.7), hex(0xFFFFFF, 0.12));
    pictureFrame(p, box(0.36, 0.16, 0.48, 0.38), 0xF5F1EA, {hex(0xFDE68A), hex(0xF59E0B)});
    pictureFrame(p, box(0.52, 0.16, 0.64, 0.38), 0xF5F1EA, {hex(0xFBCFE8), hex(0xE11D48)});
    sofa(p, box(0.3, 0.46, 0.7, 0.8), 0xE8DCC8);
    p.setPen(Qt::NoPen);
    // Each pair holds a cushion's centre and colour. The cushions are sized in pixels, 100 by 90,
    // so half the width is taken off to centre them, and they come after the sofa so they lie on
    // it.
    for (const auto &[x, c] : {std::pair{0.38, 0xF59E0B}, std::pair{0.62, 0xE11D48}}) {
        p.setBrush(hex(c));
        p.drawRoundedRect(QRectF(X(x) - 50, Y(0.52), 100, 90), 20, 20);
    }
    floorLamp(p, QPointF(X(0.2), Y(0.8)), Y(0.62), 0x1F2937, 0xF5F1EA, true);
    pottedPlant(p, QPointF(X(0.82), Y(0.84)), Y(0.45), 0x3F7A2A, 0xF5F1EA);
    rug(p, box(0.25, 0.84, 0.75, 1.04), 0xD9CBB3, 0xBFA98A);
    (void)random;
    vignette(p, 0.22);
}

void litBookshelf(QPainter &p, QRandomGenerator &random)
{
    room(p, 0x2A211C, 0x1E1814, 0.86, 0x5A4030, 0x46322A, 10);
    const QRectF shelf = box(0.2, 0.08, 0.8, 0.86);
    // The strips and glows below are laid over the finished shelf; their loop count of 5 has to
    // stay equal to the shelf count passed here, and their offsets to this rectangle.
    bookshelf(p, shelf, 0x6B4A32, 5, random, kSpines);
    // Warm strip lights under every shelf.
    for (int s = 0; s < 5; ++s) {
        // Leaves 20 pixels for the top of the case and splits the rest into five equal tiers:
        // 842.4 pixels of height give tiers of about 164.5, so the strips start near y 110, 275,
        // 439 and so on.
        const double y = shelf.top() + 20 + (shelf.height() - 20) * s / 5 + 4;
        p.fillRect(QRectF(shelf.left() + 20, y, shelf.width() - 40, 4), hex(0xFFE0A3));
        // Places seven glows along each strip, at x 464 to 1364. They are 150 apart with a radius
        // of 120, so neighbours overlap and read as one continuous band of light.
        for (double x = shelf.left() + 80; x < shelf.right() - 40; x += 150)
            softLight(p, QPointF(x, y + 40), 120, hex(0xFFC870, 0.28));
    }
    floorLamp(p, QPointF(X(0.1), Y(0.92)), Y(0.7), 0x1C1917, 0xF5E6C8, true);
    pottedPlant(p, QPointF(X(0.9), Y(0.94)), Y(0.4), 0x3F6212, 0x57534E);
    vignette(p, 0.3);
}

void neutralPanels(QPainter &p, QRandomGenerator &random)
{
    room(p, 0xE7E2DA, 0xD6D0C6, 0.82, 0xBFB3A2, 0xA89B8A, 0);
    wallPanels(p, box(0.05, 0.06, 0.95, 0.8), 12, 0xE4DED4, 0xC7BFB2);
    softLight(p, QPointF(X(0.5), Y(0.25)), Y(0.6), hex(0xFFFFFF, 0.35));
    // A floating shelf in the middle with a few objects.
    p.fillRect(box(0.38, 0.5, 0.62, 0.52), hex(0x9C8A74));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xF5F1EA));
    // The ellipse ends at 0.46 + 0.04 = 0.5, the top of the floating shelf; the block and the
    // books beside it also end at 0.5 so that they stand on it.
    p.drawEllipse(QPointF(X(0.43), Y(0.46)), X(0.018), Y(0.04));
    p.setBrush(hex(0x57534E));
    p.drawRect(box(0.47, 0.42, 0.5, 0.5));
    // Books are 0.01 wide at a pitch of 0.012, leaving thin gaps, and their tops alternate between
    // 0.43 and 0.44. The last one ends at 0.586, inside the shelf's right end at 0.62.
    for (int i = 0; i < 4; ++i)
        p.fillRect(box(0.54 + i * 0.012, 0.43 + (i % 2) * 0.01, 0.55 + i * 0.012, 0.5),
                   hex(kSpines[random.bounded(int(kSpines.size()))]));
    pottedPlant(p, QPointF(X(0.15), Y(0.88)), Y(0.48), 0x6B8F5A, 0xE7E5E4);
    pottedPlant(p, QPointF(X(0.86), Y(0.88)), Y(0.36), 0x6B8F5A, 0xA8A29E);
    vignette(p, 0.16);
}

void neutralLounge(QPainter &p, QRandomGenerator &random)
{
    room(p, 0xDCD5CB, 0xCBC2B5, 0.78, 0xB9A48A, 0xA18C73, 12);
    // A tall window in the middle with linen curtains.
    windowPane(p, box(0.36, 0.08, 0.64, 0.7), {hex(0xDCEBF5), hex(0xF4F1EA)}, 0xF5F1EA, 2, 3);
    softLight(p, QPointF(X(0.5), Y(0.5)), Y(0.7), hex(0xFFFFFF, 0.28));
    // The two starts look uneven because x is a left edge: the curtains cover 0.3 to 0.36 and 0.64
    // to 0.7, meeting the window's edges at 0.36 and 0.64. Moving the window means moving both.
    for (const double x : {0.3, 0.64}) {
        fillHorizontal(p, box(x, 0.05, x + 0.06, 0.76), {hex(0xEFE8DC), hex(0xD9CFBF), hex(0xEFE8DC)});
    }
    // The rod comes after the curtains because it hides their top edge at 0.05, and it sticks out
    // 0.03 beyond them at both ends.
    p.fillRect(box(0.27, 0.045, 0.73, 0.055), hex(0x57534E));
    sofa(p, box(0.06, 0.52, 0.3, 0.8), 0xB8AA98);
    sofa(p, box(0.7, 0.52, 0.94, 0.8), 0xB8AA98);
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0x8A7560));
    p.drawEllipse(box(0.42, 0.76, 0.58, 0.82));
    p.fillRect(box(0.495, 0.79, 0.505, 0.9), hex(0x6B5B45));
    rug(p, box(0.2, 0.86, 0.8, 1.05), 0xE7E0D4, 0xCFC5B6);
    (void)random;
    vignette(p, 0.18);
}

void newsSet(QPainter &p, QRandomGenerator &random)
{
    fillVertical(p, box(0, 0, 1, 1), {hex(0x0B1E4A), hex(0x071233)});
    // A video wall with a city skyline at dusk, centred.
    const QRectF wall = box(0.18, 0.1, 0.82, 0.66);
    fillVertical(p, wall, {hex(0x1E40AF), hex(0x7C3AED), hex(0xF97316)});
    double x = wall.left();
    // Towers are 40 to 100 pixels wide, with roofs 0.25 to 0.7 of the way down the wall. The last
    // one is cut to the wall's right edge, while x still advances by the full width plus 4, so the
    // loop ends.
    while (x < wall.right()) {
        const double w = 40 + 60 * random.generateDouble();
        const double top = wall.top() + wall.height() * (0.25 + 0.45 * random.generateDouble());
        const QRectF tower(x, top, std::min(w, wall.right() - x), wall.bottom() - top);
        p.fillRect(tower, hex(0x0F172A));
        // Windows sit on a grid of 14 by 18 pixels and about one in three is lit. The loop limits
        // keep a 6 by 8 window at least 2 pixels inside the tower's right side and the wall's
        // bottom. Unlit places use up a random number too, so changing the grid also reshapes the
        // towers that follow.
        for (double wy = top + 10; wy < wall.bottom() - 10; wy += 18)
            for (double wx = x + 6; wx < tower.right() - 8; wx += 14)
                if (random.bounded(3) == 0)
                    p.fillRect(QRectF(wx, wy, 6, 8), hex(0xFDE68A, 0.8));
        x += w + 4;
    }
    p.setPen(QPen(hex(0x0B1E4A), 6));
    // Three upright seams and the level one after them split the wall into eight screens. Drawing
    // them over the skyline makes it read as one picture running across the screens.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(wall.left() + wall.width() * i / 4, wall.top()),
                   QPointF(wall.left() + wall.width() * i / 4, wall.bottom()));
    p.drawLine(QPointF(wall.left(), wall.center().y()), QPointF(wall.right(), wall.center().y()));
    p.setPen(QPen(hex(0x60A5FA), 4));
    // Without this, drawRect would fill the rectangle with the current brush and could cover the
    // skyline instead of just outlining it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(wall);
    // Light columns and the studio desk with its red band.
    for (const double cx : {0.08, 0.92}) {
        fillVertical(p, box(cx - 0.03, 0.05, cx + 0.03, 0.76), {hex(0x1D4ED8), hex(0x1E3A8A)});
        softLight(p, QPointF(X(cx), Y(0.3)), Y(0.3), hex(0x60A5FA, 0.35));
    }
    fillVertical(p, box(0, 0.76, 1, 1), {hex(0x111827), hex(0x030712)});
    QPainterPath deskTop;
    deskTop.moveTo(X(0.14), Y(0.74));
    // The control point at 0.7 pulls the curve but is not on it: the front edge peaks halfway
    // between 0.74 and 0.7, at 0.72.
    deskTop.quadTo(QPointF(X(0.5), Y(0.7)), QPointF(X(0.86), Y(0.74)));
    deskTop.lineTo(X(0.9), Y(1));
    deskTop.lineTo(X(0.1), Y(1));
    deskTop.closeSubpath();
    // Goes under the dark desk shape, so what stays visible is a pale rim above the curve and
    // narrow wedges at the slanted sides. Painted after the desk, it would hide it.
    fillVertical(p, box(0.1, 0.7, 0.9, 1), {hex(0xE5E7EB), hex(0x9CA3AF)});
    p.fillPath(deskTop.subtracted(QPainterPath()), hex(0x1F2937));
    p.fillRect(box(0.1, 0.78, 0.9, 0.8), hex(0xDC2626));
    p.fillRect(box(0, 0.7, 0.1, 1), hex(0x0B1E4A));
    p.fillRect(box(0.9, 0.7, 1, 1), hex(0x0B1E4A));
    vignette(p, 0.28);
}

void softGallery(QPainter &p, QRandomGenerator &random)
{
    room(p, 0xF7F5F2, 0xEDEAE5, 0.8, 0xD6D0C6, 0xC4BDB1, 0);
    // Track lights over three works, the largest in the middle.
    p.fillRect(box(0.05, 0.04, 0.95, 0.05), hex(0x3F3F46));
    // Colours and frames are matched by index, so this list and works below must keep the same
    // length and order, and the loop count with them.
    const QList<QList<QColor>> art{{hex(0xBFDBFE), hex(0xFBCFE8), hex(0xFDE68A)},
                                   {hex(0xCCFBF1), hex(0x99F6E4), hex(0x5EEAD4), hex(0x0F766E)},
                                   {hex(0xFDE68A), hex(0xFCA5A5), hex(0xC4B5FD)}};
    const QRectF works[]{box(0.1, 0.24, 0.26, 0.54), box(0.38, 0.16, 0.62, 0.6), box(0.74, 0.24, 0.9, 0.54)};
    for (int i = 0; i < 3; ++i) {
        // The glow comes before the frame so that it lights the wall and not the picture. Its
        // radius follows the frame: the middle work is 460.8 pixels wide and gets about 415.
        softLight(p, QPointF(works[i].center().x(), works[i].top()), works[i].width() * 0.9, hex(0xFFF7E6, 0.5));
        pictureFrame(p, works[i], 0xFAFAF9, art[i]);
        // The lamp starts at 0.05, the underside of the track, and taking off half its 28 pixels
        // centres it over the work.
        p.fillRect(QRectF(works[i].center().x() - 14, Y(0.05), 28, 40), hex(0x27272A));
    }
    // A low bench in front.
    p.fillRect(box(0.36, 0.78, 0.64, 0.81), hex(0xA8835F));
    // Legs begin at 0.81, where the seat ends, and stand 0.01 in from its ends on both sides.
    p.fillRect(box(0.37, 0.81, 0.385, 0.88), hex(0x3F3F46));
    p.fillRect(box(0.615, 0.81, 0.63, 0.88), hex(0x3F3F46));
    (void)random;
    vignette(p, 0.12);
}

void modernLounge(QPainter &p, QRandomGenerator &random)
{
    room(p, 0x4B5563, 0x374151, 0.8, 0x8B6B4E, 0x6F533C, 12);
    // Wood slats behind the sofa.
    for (double x = 0.28; x < 0.72; x += 0.018)
        fillHorizontal(p, box(x, 0.08, x + 0.012, 0.78), {hex(0xB07D4F), hex(0x8A5C36)});
    // The middle lamp hangs to 0.2 and the outer two to 0.16. The exact comparison with 0.5 works
    // because x is copied from the same literal; it would not be dependable if x were computed by
    // adding steps.
    for (const double x : {0.38, 0.5, 0.62})
        pendantLamp(p, QPointF(X(x), 0), Y(0.16 + (x == 0.5 ? 0.04 : 0)), X(0.05), 0x111827, true);
    sofa(p, box(0.3, 0.5, 0.7, 0.82), 0x9CA3AF);
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0x1F2937));
    p.drawRoundedRect(box(0.4, 0.84, 0.6, 0.88), 10, 10);
    floorLamp(p, QPointF(X(0.16), Y(0.84)), Y(0.6), 0xD1D5DB, 0xF3F4F6, true);
    pottedPlant(p, QPointF(X(0.84), Y(0.86)), Y(0.5), 0x4D7C0F, 0x111827);
    (void)random;
    vignette(p, 0.25);
}

void classroom(QPainter &p, QRandomGenerator &random)
{
    room(p, 0xF1E9D8, 0xE4D9C3, 0.78, 0xB98B5E, 0xA07550, 14);
    // The board in the middle, with chalk marks.
    const QRectF board = box(0.27, 0.14, 0.73, 0.54);
    // The frame is a larger rectangle painted first; the board then covers all but a 14 pixel
    // border.
    p.fillRect(board.adjusted(-14, -14, 14, 14), hex(0x8A5A34));
    fillVertical(p, board, {hex(0x2F5D4A), hex(0x254B3C)});
    p.setPen(QPen(hex(0xF8FAFC, 0.75), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        // Five chalk lines, 62 pixels apart, end at most 440 pixels from the board's left edge.
        // The circle drawn next begins about 623 pixels in, so the random lengths cannot run into
        // it.
        const double y = board.top() + 60 + i * 62;
        p.drawLine(QPointF(board.left() + 60, y), QPointF(board.left() + 120 + 320 * random.generateDouble(), y));
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(board.right() - 180, board.center().y()), 80, 80);
    p.fillRect(QRectF(board.left(), board.bottom() + 14, board.width(), 12), hex(0x6B4226));
    // A clock above, windows to the side, desks in front.
    p.setPen(QPen(hex(0x1F2937), 5));
    p.setBrush(hex(0xFFFFFF));
    p.drawEllipse(QPointF(X(0.5), Y(0.07)), 40, 40);
    // The hands point up 26 pixels and right 18, showing three o'clock within a face of radius 40.
    p.drawLine(QPointF(X(0.5), Y(0.07)), QPointF(X(0.5), Y(0.07) - 26));
    p.drawLine(QPointF(X(0.5), Y(0.07)), QPointF(X(0.5) + 18, Y(0.07)));
    windowPane(p, box(0.04, 0.16, 0.18, 0.6), {hex(0xBAE6FD), hex(0xE0F2FE)}, 0xF8FAFC, 2, 3);
    windowPane(p, box(0.82, 0.16, 0.96, 0.6), {hex(0xBAE6FD), hex(0xE0F2FE)}, 0xF8FAFC, 2, 3);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
            const double cx = 0.2 + 0.2 * i;
            // The second row is lower, at 0.86 instead of 0.74, and slightly wider, which makes it
            // look nearer. Legs of the first row end at 0.85, just above it.
            const double top = 0.74 + 0.12 * row;
            const double half = 0.07 + 0.01 * row;
            p.fillRect(box(cx - half, top, cx + half, top + 0.025), hex(0xC9A074));
            p.fillRect(box(cx - half + 0.01, top + 0.025, cx - half + 0.016, top + 0.11), hex(0x4B5563));
            p.fillRect(box(cx + half - 0.016, top + 0.025, cx + half - 0.01, top + 0.11), hex(0x4B5563));
        }
    vignette(p, 0.16);
}

void library(QPainter &p, QRandomGenerator &random)
{
    room(p, 0x3B2A20, 0x2E2019, 0.84, 0x6B4A32, 0x57392A, 10);
    // The three bookcases draw from one generator in turn, so changing their order or shelf counts
    // rearranges the books.
    bookshelf(p, box(0.02, 0.04, 0.3, 0.84), 0x5C3B26, 6, random, kSpines);
    bookshelf(p, box(0.35, 0.04, 0.65, 0.84), 0x5C3B26, 6, random, kSpines);
    bookshelf(p, box(0.7, 0.04, 0.98, 0.84), 0x5C3B26, 6, random, kSpines);
    // A reading table with a green banker's lamp in the middle.
    softLight(p, QPointF(X(0.5), Y(0.74)), Y(0.3), hex(0xFFD58A, 0.45));
    desk(p, box(0.3, 0.8, 0.7, 0.83), 0x7A5230, 0x5C3B26);
    // The stem runs from the flat underside of the shade at 0.72 to the desk top at 0.8, which is
    // also where the lamp's base ends.
    p.fillRect(box(0.497, 0.72, 0.503, 0.8), hex(0xB58A3C));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0x166534));
    // Qt takes these angles in sixteenths of a degree, so 180 * 16 is half a turn. Starting at 0
    // it keeps the upper half of the ellipse, whose flat side lies at 0.72.
    p.drawChord(box(0.46, 0.69, 0.54, 0.75), 0, 180 * 16);
    p.fillRect(box(0.47, 0.79, 0.53, 0.8), hex(0xB58A3C));
    vignette(p, 0.32);
}

void cafeCorner(QPainter &p, QRandomGenerator &random)
{
    // Brick wall.
    fillVertical(p, box(0, 0, 1, 0.72), {hex(0xA2543A), hex(0x8C4631)});
    // Courses are 38 pixels high, and odd ones start 60 pixels to the left, half a brick, so the
    // joints are staggered. Row 20, the last, ends at 795 pixels, below the wall's 777.6; the
    // counter painted later, from 756 to 799, covers that overshoot.
    for (int row = 0; row * 38 < Y(0.72); ++row)
        for (double x = (row % 2) * -60.0; x < kWidth; x += 120) {
            // The inset leaves 6 pixels of the wall colour between bricks as mortar. A factor of
            // 95 to 114 shades them: under 100 darker makes a colour lighter, over 100 darker.
            p.fillRect(QRectF(x + 3, row * 38 + 3, 114, 32), hex(0xB25E43).darker(95 + random.bounded(20)));
        }
    // A chalk menu board and shelves of cups, centred.
    p.fillRect(box(0.38, 0.1, 0.62, 0.44), hex(0x5C3B26));
    p.fillRect(box(0.39, 0.12, 0.61, 0.42), hex(0x1F2420));
    p.setPen(QPen(hex(0xF5F5F4, 0.8), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const double y = Y(0.17 + 0.04 * i);
        // The long stroke ends at most 240 pixels after 0.41, at x 1027, so it stays clear of the
        // short one that starts at 0.57, x 1094.
        p.drawLine(QPointF(X(0.41), y), QPointF(X(0.41) + 120 + 120 * random.generateDouble(), y));
        p.drawLine(QPointF(X(0.57), y), QPointF(X(0.59), y));
    }
    // Shelves are 0.14 wide, so these left edges cover 0.14 to 0.28 and 0.72 to 0.86, mirrored
    // about the middle. The cups end at 0.34, the shelf's top, and the fifth stops 0.006 short of
    // its right end.
    for (const double x : {0.14, 0.72}) {
        p.fillRect(box(x, 0.34, x + 0.14, 0.355), hex(0x5C3B26));
        for (int i = 0; i < 5; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(hex(i % 2 ? 0xF5F5F4 : 0x0F766E));
            p.drawRoundedRect(box(x + 0.01 + i * 0.026, 0.3, x + 0.03 + i * 0.026, 0.34), 6, 6);
        }
    }
    for (const double x : {0.3, 0.5, 0.7})
        pendantLamp(p, QPointF(X(x), 0), Y(0.03), X(0.045), 0x111827, true);
    // The counter with an espresso machine.
    desk(p, box(0, 0.7, 1, 0.74), 0xD6D3D1, 0x6B4A32);
    p.fillRect(box(0.2, 0.58, 0.3, 0.7), hex(0xB6B8BC));
    p.fillRect(box(0.21, 0.6, 0.29, 0.64), hex(0x52525B));
    pottedPlant(p, QPointF(X(0.8), Y(0.7)), Y(0.24), 0x3F7A2A, 0xE7E5E4);
    for (int i = 0; i < 8; ++i)
        p.fillRect(box(0.02 + 0.125 * i, 0.78, 0.1 + 0.125 * i, 0.82), hex(0x57392A));
    vignette(p, 0.28);
}

void executiveOffice(QPainter &p, QRandomGenerator &random)
{
    // Wood panelling around a wide window over the city.
    fillVertical(p, box(0, 0, 1, 0.8), {hex(0x5A3A24), hex(0x4A2F1E)});
    wallPanels(p, box(0, 0, 0.25, 0.8), 3, 0x5F3E27, 0x3E2718);
    wallPanels(p, box(0.75, 0, 1, 0.8), 3, 0x5F3E27, 0x3E2718);
    const QRectF window = box(0.28, 0.08, 0.72, 0.62);
    fillVertical(p, window, {hex(0x93C5FD), hex(0xDBEAFE)});
    double x = window.left();
    // Buildings are cut off at the window's right edge as they are drawn, since nothing clips them
    // to the glass. x moves on by at least 36 pixels each time, so the loop ends.
    while (x < window.right()) {
        const double w = 30 + 50 * random.generateDouble();
        const double top = window.top() + window.height() * (0.3 + 0.5 * random.generateDouble());
        p.fillRect(QRectF(x, top, std::min(w, window.right() - x), window.bottom() - top),
                   hex(0x64748B).lighter(90 + random.bounded(40)));
        x += w + 6;
    }
    // The sky and buildings are already painted, so the glass gets alpha 0 and this call adds just
    // the frame and bars. Opaque colours here would hide the city.
    windowPane(p, window, {hex(0x93C5FD, 0), hex(0xDBEAFE, 0)}, 0x2B1B10, 3, 1);
    // Shelves at both sides, the desk in front.
    bookshelf(p, box(0.04, 0.2, 0.2, 0.7), 0x3E2718, 3, random, kSpines);
    bookshelf(p, box(0.8, 0.2, 0.96, 0.7), 0x3E2718, 3, random, kSpines);
    floorBoards(p, 0.8, 0x4A2F1E, 0x3E2718, 0, 0x000000);
    desk(p, box(0.18, 0.76, 0.82, 0.8), 0x6B4226, 0x4A2F1E);
    // This and the gold ellipse both end at 0.76, the desk's top edge, so they have to move with
    // it.
    p.fillRect(box(0.26, 0.72, 0.3, 0.76), hex(0x1F2937));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xD4AF37));
    p.drawEllipse(box(0.7, 0.73, 0.73, 0.76));
    vignette(p, 0.3);
}

void navyStage(QPainter &p, QRandomGenerator &random)
{
    // Navy curtains with soft folds, a lit circle and the stage floor.
    fillVertical(p, box(0, 0, 1, 0.8), {hex(0x0C1B3A), hex(0x13264F)});
    // Twenty-four folds of 80 pixels, dark at the edges and light inside. Dividing by 24.0
    // matters: with the integer 24, i / 24 would be 0 for all folds. One fold's right edge is the
    // same value as the next one's left, so no seam opens.
    for (int i = 0; i < 24; ++i)
        fillHorizontal(p, box(i / 24.0, 0, (i + 1) / 24.0, 0.8), {hex(0x0F2147), hex(0x1B3366), hex(0x0A1834)});
    // Two glows share a centre: the wide blue one goes down first and the smaller white one adds a
    // brighter core.
    softLight(p, QPointF(X(0.5), Y(0.42)), Y(0.5), hex(0x60A5FA, 0.35));
    softLight(p, QPointF(X(0.5), Y(0.42)), Y(0.28), hex(0xFFFFFF, 0.18));
    p.fillRect(box(0, 0, 1, 0.07), hex(0x081226));
    for (const double x : {0.2, 0.4, 0.6, 0.8}) {
        p.setPen(Qt::NoPen);
        p.setBrush(hex(0x111827));
        // The lamps start at 0.05, above the dark band's lower edge at 0.07, so they must follow
        // the band to show in front of it.
        p.drawRoundedRect(QRectF(X(x) - 26, Y(0.05), 52, 44), 8, 8);
        softLight(p, QPointF(X(x), Y(0.1)), 70, hex(0xFFFFFF, 0.6));
    }
    fillVertical(p, box(0, 0.8, 1, 1), {hex(0x1E293B), hex(0x0F172A)});
    p.fillRect(box(0, 0.8, 1, 0.81), hex(0x3B82F6));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xFFFFFF, 0.08));
    p.drawEllipse(box(0.3, 0.84, 0.7, 0.98));
    (void)random;
    vignette(p, 0.3);
}

void amberPodcast(QPainter &p, QRandomGenerator &random)
{
    room(p, 0x7C3A12, 0x5C2A0C, 0.8, 0x3F2A1E, 0x2F1F16, 0);
    bokeh(p, box(0, 0, 1, 0.7), 30, random, {0xFBBF24, 0xF59E0B, 0xFDE68A}, 0.22);
    // A glowing ring light centred behind the speaker, shelves either side.
    softLight(p, QPointF(X(0.5), Y(0.4)), Y(0.42), hex(0xFBBF24, 0.45));
    p.setPen(QPen(hex(0xFFE7B0), 18));
    p.setBrush(Qt::NoBrush);
    // Both radii come from Y, which makes a true circle of about 292 pixels; using X for the first
    // would stretch it sideways. The empty brush leaves the glow behind visible through the ring.
    p.drawEllipse(QPointF(X(0.5), Y(0.4)), Y(0.27), Y(0.27));
    for (const double x : {0.06, 0.76})
        bookshelf(p, box(x, 0.2, x + 0.18, 0.74), 0x4A2A14, 3, random, kSpines);
    desk(p, box(0.2, 0.76, 0.8, 0.8), 0x292524, 0x1C1917);
    // Both microphones are anchored at 0.76, the desk's top edge, so their anchors go with the
    // desk.
    microphone(p, QPointF(X(0.36), Y(0.76)), Y(0.26), 0x27272A);
    microphone(p, QPointF(X(0.7), Y(0.76)), Y(0.26), 0x27272A);
    vignette(p, 0.3);
}

void podcastStudio(QPainter &p, QRandomGenerator &random)
{
    room(p, 0x4A2410, 0x3A1C0B, 0.8, 0x5A3A24, 0x4A2F1E, 10);
    // Acoustic foam tiles around an "on air" light, centred.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) {
            // The pitch of 0.056 by 0.1 is larger than the tile of 0.052 by 0.092, leaving gaps of
            // about 8 pixels where the wall shows. Ten columns run from 0.22 to 0.776, which keeps
            // the block nearly centred.
            const QRectF tile = QRectF(X(0.22) + col * X(0.056), Y(0.06) + row * Y(0.1), X(0.052), Y(0.092));
            fillVertical(p, tile, {hex(0x2B211C), hex(0x1E1714)});
        }
    softLight(p, QPointF(X(0.5), Y(0.33)), Y(0.3), hex(0xF97316, 0.4));
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xB91C1C));
    p.drawRoundedRect(box(0.43, 0.29, 0.57, 0.37), 18, 18);
    p.setBrush(hex(0xFCA5A5));
    // The inner plate is inset 0.015 across and 0.025 down. That is 28.8 and 27 pixels, so the red
    // rim looks even although the fractions differ.
    p.drawRoundedRect(box(0.445, 0.315, 0.555, 0.345), 10, 10);
    for (const double x : {0.04, 0.82})
        bookshelf(p, box(x, 0.18, x + 0.14, 0.74), 0x6B3A1A, 3, random, kSpines);
    floorLamp(p, QPointF(X(0.2), Y(0.8)), Y(0.55), 0x1C1917, 0xF5E6C8, true);
    desk(p, box(0.22, 0.74, 0.78, 0.78), 0xB45309, 0x78350F);
    microphone(p, QPointF(X(0.38), Y(0.74)), Y(0.24), 0xA1A1AA);
    microphone(p, QPointF(X(0.66), Y(0.74)), Y(0.24), 0xA1A1AA);
    pottedPlant(p, QPointF(X(0.88), Y(0.86)), Y(0.36), 0x3F6212, 0x292524);
    vignette(p, 0.3);
}

}  // namespace background_painter
