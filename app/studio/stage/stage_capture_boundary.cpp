/*
 * Owns four panels for its whole life and decides which of them show, where, and with what.
 * refresh passes speakers and session values to the panels and then lays them out; a resize only
 * lays them out again. Painting fills the rounded frame and gives the panels its colour before
 * they paint themselves.
 */
#include "app/studio/stage/stage_capture_boundary.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/core/studio_model.h"
#include "app/studio/stage/panel_grid.h"
#include "app/studio/stage/stage_panel.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::studio {

using namespace stage_style;

// The model is kept by reference and must outlive this widget. The looks are only passed on to the
// panels.
StageCaptureBoundary::StageCaptureBoundary(const core::StudioModel &model, const core::StageLooks &looks,
                                           QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("stageCaptureBoundary"));
    // Each panel is created once and later hidden or shown, so a pointer from panel() stays the
    // same when the count changes.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new StagePanel(model, looks, i, this);
        connect(m_panels[i], &StagePanel::tapped, this, &StageCaptureBoundary::panelTapped);
    }
}

int StageCaptureBoundary::visiblePanels() const
{
    return std::clamp(m_model.stage().panelCount(), 1, 4);
}

QColor StageCaptureBoundary::frameColor() const
{
    // Follows the theme switch as it animates.
    const ui::AppTheme *theme = ui::AppTheme::of(this);
    // The theme's darkness can lie between 0 and 1 and blends the two colours; without a theme the
    // palette picks one end.
    const double darkness = theme ? theme->darkness() : (ui::AppPalette::of(this).isDark ? 1.0 : 0.0);
    return ui::lerpColor(kFrameLight, kFrameDark, darkness);
}

void StageCaptureBoundary::refresh(const StageSlots &stageSlots)
{
    const auto &speakers = m_model.stage().speakers();
    for (int i = 0; i < 4; ++i) {
        // The speaker list may be shorter than the panel count. Skipped panels keep their old
        // values, and layoutPanels hides those without a cell.
        if (i >= visiblePanels() || i >= speakers.size())
            continue;
        // Calling an empty std::function throws, so an unset one counts as no view here and as a
        // free slot below.
        core::VideoViewSource *view = stageSlots.videoViewForSlot ? stageSlots.videoViewForSlot(i) : nullptr;
        const bool occupied = stageSlots.isSlotOccupied && stageSlots.isSlotOccupied(i);
        m_panels[i]->setPanel(speakers[i], view, occupied);
    }
    layoutPanels();
    update();
}

void StageCaptureBoundary::layoutPanels()
{
    const QRectF frame = QRectF(rect()).adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
    // With no speakers n is 0, but panelGridCells still returns one cell, so the first panel stays
    // shown.
    const int n = std::min<int>(visiblePanels(), m_model.stage().speakers().size());
    const QList<QRectF> cells = panelGridCells(frame, n, m_model.stage().aspectRatio(), kCellGap);
    for (int i = 0; i < 4; ++i) {
        if (i >= cells.size()) {
            m_panels[i]->hide();
            continue;
        }
        const QRectF &c = cells[i];
        // Whole pixels on screen; the gap stays within a pixel of its size.
        const QPoint topLeft(int(std::lround(c.left())), int(std::lround(c.top())));
        const QPoint bottomRight(int(std::lround(c.right())), int(std::lround(c.bottom())));
        // bottomRight is the edge just past the last pixel, so the size is a plain difference;
        // QRect's two-point constructor would count that pixel in. Edges at 10.4 and 50.6 give x =
        // 10 and a width of 41.
        m_panels[i]->setGeometry(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
        m_panels[i]->show();
    }
}

void StageCaptureBoundary::resizeEvent(QResizeEvent *)
{
    layoutPanels();
}

void StageCaptureBoundary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Read once, so the frame and the panels' corners get the same colour within a paint.
    const QColor frame = frameColor();
    painter.setBrush(frame);
    painter.drawRoundedRect(rect(), kClipRadius, kClipRadius);
    // Parents paint before their children: the panels take this frame's colour.
    for (StagePanel *panel : m_panels)
        panel->setCornerColor(frame);
}

}  // namespace velmarine::studio
