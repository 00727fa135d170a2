#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace velmarine::looks {

// The pieces the preview painters share, all in white.

// A head and shoulders in the rectangle: the head at 40 % of its height, the
// shoulders reaching its bottom edge (at 85 % of the opacity).
void drawPersonGlyph(QPainter &painter, const QRectF &rect, double opacity = 0.9);

// A video frame: brighter and thicker when highlighted, with a play-like
// triangle in its middle when marked.
void drawAspectFrame(QPainter &painter, const QRectF &rect, bool highlighted, bool triangleMark);

// A four-pointed star of curved sides reaching `size` from its centre.
void drawSparkle(QPainter &painter, const QPointF &centre, double size, double opacity);

// A filled band from the screen's bottom edge up to a sine line around
// `baseLine`: one whole wave over the screen's width, shifted by `phase`.
QPainterPath wavePath(const QRectF &screen, double baseLine, double amplitude, double phase);

}  // namespace velmarine::looks
