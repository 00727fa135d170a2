/*
 * Paints a fixed gradient with glows behind a single child, which the base class lays over the
 * whole widget.
 */
#include "app/ui/controls/violet_backdrop.h"

#include <QPainter>

#include "app/ui/controls/backdrop_glow.h"

namespace velmarine::ui {

VioletBackdrop::VioletBackdrop(QWidget *child, QWidget *parent)
    : SingleChildWidget(parent)
{
    setChild(child);
}

void VioletBackdrop::paintEvent(QPaintEvent *)
{
    // Both lists are built at the first paint and shared by all instances, which works because
    // they do not depend on the theme.
    static const QList<QColor> gradient(backdrop_style::kVioletGradient.begin(), backdrop_style::kVioletGradient.end());
    static const QList<backdrop_style::Glow> glows(backdrop_style::kVioletGlows.begin(),
                                                   backdrop_style::kVioletGlows.end());
    QPainter painter(this);
    paintBackdrop(painter, QRectF(rect()), gradient, {0, 0}, {1, 1}, glows);
}

VioletBackdrop *buildVioletBackdrop(QWidget *child)
{
    // Has no parent yet; the caller must place it.
    return new VioletBackdrop(child);
}

}  // namespace velmarine::ui
