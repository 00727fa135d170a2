/*
 * Paints one named icon over the whole of a widget whose side is fixed at construction, so a
 * layout can neither stretch nor squeeze it.
 */
#include "app/prompter/icon_view.h"

#include <QPainter>

#include "app/ui/theme/material_icon.h"

namespace velmarine::prompter {

IconView::IconView(QString name, QColor colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_colour(colour)
{
    setFixedSize(size, size);
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ui::paintMaterialIcon(painter, rect(), m_name, m_colour);
}

}  // namespace velmarine::prompter
