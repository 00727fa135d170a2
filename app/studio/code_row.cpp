/*
 * Positions a chip, a join field and two drop-downs by hand from the row's own width, without a
 * QLayout. Resizes and layout requests from the children both lead to place(), which picks the
 * wide or the compact form and sets the geometries. flow() does the wrapping for the wide form and
 * also serves heightForWidth() as a dry run, so the height reported to the parent layout comes
 * from the same arithmetic as the real placement.
 */
#include "app/studio/code_row.h"

#include <QEvent>

#include "app/studio/join_field.h"
#include "app/studio/room_code_chip.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/ui/controls/dropdown_button.h"

namespace velmarine::studio {

using namespace studio_screen_style;

CodeRow::CodeRow(RoomCodeChip *chip, JoinField *join, ui::DropdownButton *panelCount, ui::DropdownButton *shape,
                 QWidget *parent)
    : QWidget(parent)
    , m_chip(chip)
    , m_join(join)
    , m_panelCount(panelCount)
    , m_shape(shape)
{
    setObjectName(QStringLiteral("codeRow"));
    // The row takes over widgets that were made elsewhere: as their parent it shows them inside
    // itself and deletes them with itself.
    for (QWidget *w : {static_cast<QWidget *>(chip), static_cast<QWidget *>(join), static_cast<QWidget *>(panelCount),
                       static_cast<QWidget *>(shape)})
        w->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Walks the items left to right and starts a new line when the next one would cross the right
// edge. At width 700, items 300, 300 and 150 wide put the third past the edge, so it goes to x = 0
// one line height plus the spacing further down.
int CodeRow::flow(int width, bool place) const
{
    const QList<std::pair<QWidget *, QSize>> items{{m_chip, m_chip->sizeHintFor(false)},
                                                   {m_join, m_join->sizeHintFor(false)},
                                                   {m_panelCount, m_panelCount->sizeHint()},
                                                   {m_shape, m_shape->sizeHint()}};
    int x = 0, y = 0, lineHeight = 0;
    for (const auto &[widget, size] : items) {
        // The x > 0 test keeps an item wider than the whole row on its empty line instead of
        // wrapping again; its width is then cut to the row's.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kCodeRowSpacing;
            lineHeight = 0;
        }
        const int w = std::min(size.width(), width);
        lineHeight = std::max(lineHeight, size.height());
        if (place)
            widget->setGeometry(x, y, w, size.height());
        x += w + kCodeRowSpacing;
    }
    // Items of one line are centred on the line's height.
    return y + lineHeight;
}

int CodeRow::heightForWidth(int width) const
{
    return isWideTopBar(width) ? flow(width, false) : kChipHeightCompact;
}

QSize CodeRow::sizeHint() const
{
    // Without a width yet, the height is worked out for 640.
    return {640, heightForWidth(width() > 0 ? width() : 640)};
}

QSize CodeRow::minimumSizeHint() const
{
    return {0, kChipHeightCompact};
}

void CodeRow::resizeEvent(QResizeEvent *)
{
    place();
}

bool CodeRow::event(QEvent *event)
{
    // A child asks for another size (the chip's text grew with the live
    // count): lay the row out again, and let the bar find the row's new height.
    if (event->type() == QEvent::LayoutRequest) {
        place();
        // Tells the parent layout that the cached height is stale, so it asks heightForWidth()
        // again.
        updateGeometry();
    }
    return QWidget::event(event);
}

void CodeRow::place()
{
    m_wide = isWideTopBar(width());
    m_chip->setCompact(!m_wide);
    m_join->setCompact(!m_wide);
    m_panelCount->setVisible(m_wide);
    m_shape->setVisible(m_wide);
    if (m_wide) {
        flow(width(), true);
        return;
    }
    const int parts = kCompactChipParts + kCompactJoinParts;
    // Only the spacing is taken off before the split, and never below 0. With 5 and 6 parts, 331
    // free pixels give the chip 331 * 5 / 11 = 150 and the join field the other 181, so the
    // rounding remainder goes to the join field and no gap is left at the right.
    const int free = std::max(0, width() - kCodeRowSpacing);
    const int chipWidth = free * kCompactChipParts / parts;
    m_chip->setGeometry(0, 0, chipWidth, kChipHeightCompact);
    m_join->setGeometry(chipWidth + kCodeRowSpacing, 0, free - chipWidth, kChipHeightCompact);
}

}  // namespace velmarine::studio
