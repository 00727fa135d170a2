#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace velmarine::looks {

// The strokes the painted scenes are made of, in canvas pixels (y grows down).

// Fills the band from the top edge down to `heightFraction` of the canvas with
// a top-to-bottom gradient, stops evenly spaced.
void fillVerticalGradient(QPainter &painter, const QSizeF &size, const QList<QColor> &colours,
                          double heightFraction = 1);

// A closed hill line across the canvas: everything below a wavy top that never
// dips below base·H and rises at most (peakScale + 0.3)·amplitude above it.
QPainterPath ridgePath(const QSizeF &size, double base, double amplitude, double frequency, double phase,
                       double peakScale = 1);

// A pine of three stacked triangles and a short trunk standing on `base`.
void drawPine(QPainter &painter, const QPointF &base, const QColor &colour, double height);

}  // namespace velmarine::looks
