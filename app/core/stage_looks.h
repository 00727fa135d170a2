#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>

#include <functional>

#include "app/core/color_matrix.h"

class QPainter;
class QRectF;

namespace velmarine::core {

class SpeakerCard;
class StudioModel;

// The default background's gradient, top-left to bottom-right.
inline constexpr QRgb kDefaultBackground[] = {0xFFB8C0FF, 0xFFD8B4FE, 0xFFBDE0FE};

// One speaker's lower third, ready to draw: its natural size and a painter
// that draws it with its top-left corner at the origin.
struct LowerThirdPlate
{
    QSizeF size;
    std::function<void(QPainter &)> paint;
};

// What the stage takes from the looks (colour filter, background, lower third).
// The looks plug their own functions in here; the defaults are the plain studio
// look: identity filter, the default background's gradient, no lower third.
struct StageLooks
{
    // The colour filter of the model's look, applied to panel pictures.
    std::function<ColorMatrix(const StudioModel &)> colorFilter;
    // The colours of the current background's gradient (waiting form).
    std::function<QList<QColor>(const StudioModel &)> backgroundGradient;
    // Paints the current background over the box (cover fit).
    std::function<void(QPainter &, const QRectF &, const StudioModel &)> paintBackground;
    // The card's plate in the current design; empty function or zero size: none.
    std::function<LowerThirdPlate(const StudioModel &, const SpeakerCard &, bool compact)> lowerThird;

    static StageLooks defaults();
};

// Fills the box with a top-left to bottom-right gradient, stops evenly spaced.
void paintDiagonalGradient(QPainter &painter, const QRectF &box, const QList<QColor> &colours);

}  // namespace velmarine::core
