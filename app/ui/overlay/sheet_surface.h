#pragma once

#include <QPainter>
#include <QWidget>

namespace velmarine::ui {

// Paints a bottom sheet's rounded surface in the theme's current mix of light
// and dark, and its drag handle at `handle`. Sheets whose content can switch
// the theme while they are open paint their own surface with it, so that it
// follows the switch.
void paintThemedSheetSurface(QPainter &painter, const QWidget *sheet, const QRectF &handle);

}  // namespace velmarine::ui
