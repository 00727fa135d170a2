#pragma once

#include <QList>
#include <QWidget>

namespace velmarine::ui {

// Lays widgets out left to right at their size hints, starting a new row when
// the next one would pass `width`; a widget wider than the row is cut to it.
// Returns the height the rows take. With `apply` false it only measures, for
// heightForWidth.
int layOutWrappingRow(const QList<QWidget *> &widgets, int width, int rowHeight, int spacing, bool apply);

}  // namespace velmarine::ui
