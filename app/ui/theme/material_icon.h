#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmarine::ui {

// Icons are glyphs of the Material Icons font, named by their ligature
// ("settings", "light_mode", "check_circle", "person_add", "videocam", ...).
// The font turns the name into one glyph; an empty name draws nothing.
void paintMaterialIcon(QPainter &painter, const QRectF &box, const QString &name, const QColor &colour);

}  // namespace velmarine::ui
