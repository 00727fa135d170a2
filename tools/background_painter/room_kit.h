#pragma once

#include <QColor>
#include <QList>
#include <QPainter>
#include <QRandomGenerator>
#include <QRectF>

// The pieces the background pictures are painted from, in the flat style of
// the app's painted scenes: gradients, soft lights, furniture, plants. All
// take pixel coordinates on the canvas.
namespace background_painter {

inline constexpr double kWidth = 1920;
inline constexpr double kHeight = 1080;

// Fractions of the canvas to pixels.
inline double X(double f)
{
    return f * kWidth;
}
inline double Y(double f)
{
    return f * kHeight;
}
inline QRectF box(double left, double top, double right, double bottom)
{
    return QRectF(QPointF(X(left), Y(top)), QPointF(X(right), Y(bottom)));
}

QColor hex(QRgb rgb, double opacity = 1);

// Top to bottom (or left to right) gradient through evenly spaced colours.
void fillVertical(QPainter &p, const QRectF &rect, const QList<QColor> &colours);
void fillHorizontal(QPainter &p, const QRectF &rect, const QList<QColor> &colours);
// A round light fading from `colour` at the centre to nothing at `radius`.
void softLight(QPainter &p, const QPointF &centre, double radius, const QColor &colour);
// Darkens the corners a little, as a lens does.
void vignette(QPainter &p, double strength);
// A floor from `top` down, with boards when `boards` > 0.
void floorBoards(QPainter &p, double top, QRgb near, QRgb far, int boards, QRgb seam);

void windowPane(QPainter &p, const QRectF &rect, const QList<QColor> &sky, QRgb frame, int columns, int rows);
void bookshelf(QPainter &p, const QRectF &rect, QRgb wood, int shelves, QRandomGenerator &random,
               const QList<QRgb> &spines);
void pottedPlant(QPainter &p, const QPointF &base, double height, QRgb leaves, QRgb pot);
void sofa(QPainter &p, const QRectF &rect, QRgb colour);
void floorLamp(QPainter &p, const QPointF &base, double height, QRgb metal, QRgb shade, bool lit);
void pendantLamp(QPainter &p, const QPointF &hook, double drop, double width, QRgb shade, bool lit);
void rug(QPainter &p, const QRectF &rect, QRgb colour, QRgb edge);
void pictureFrame(QPainter &p, const QRectF &rect, QRgb frame, const QList<QColor> &art);
void wallPanels(QPainter &p, const QRectF &rect, int count, QRgb face, QRgb shadow);
void roundTree(QPainter &p, const QPointF &base, double height, QRgb trunk, QRgb leaves);
void flowerBed(QPainter &p, const QRectF &rect, int count, QRandomGenerator &random, const QList<QRgb> &petals,
               QRgb leaves);
void cloud(QPainter &p, const QPointF &centre, double width, const QColor &colour);
void mountains(QPainter &p, double base, double amplitude, double frequency, double phase, QRgb colour,
               double peak = 1.2);
void microphone(QPainter &p, const QPointF &base, double height, QRgb body);
void desk(QPainter &p, const QRectF &top, QRgb surface, QRgb front);
void bokeh(QPainter &p, const QRectF &area, int count, QRandomGenerator &random, const QList<QRgb> &colours,
           double opacity);

}  // namespace background_painter
