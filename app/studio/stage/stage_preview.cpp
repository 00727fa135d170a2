/*
 * Places the capture boundary inside a painted glass border and keeps it a whole multiple of 16x9
 * or 9x16. A parent layout asks heightForWidth() for a height, and boundaryRect() then fits the
 * box into the size the widget really got. Both take off the same margins and use the same step,
 * and they must stay in agreement or the box no longer fills the height asked for. The glass is
 * drawn from the boundary's geometry, so it follows wherever the box goes.
 */
#include "app/studio/stage/stage_preview.h"

#include <QPainter>

#include <cmath>

#include "app/core/studio_model.h"
#include "app/studio/stage/panel_grid.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::studio {

using namespace stage_style;

namespace {

// The shape's whole-number step: 16x9 or 9x16.
QSize shapeStep(core::StudioAspectRatio ratio)
{
    return ratio == core::StudioAspectRatio::landscape16x9 ? QSize(16, 9) : QSize(9, 16);
}

const int kInset = int(kGlassInset);

}  // namespace

// The looks parameter is already moved from when the boundary is built, so the boundary takes
// *m_looks. That member must stay declared before m_boundary, and looks must not be null.
StagePreview::StagePreview(const core::StudioModel &model, std::shared_ptr<const core::StageLooks> looks,
                           QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_looks(std::move(looks))
    , m_boundary(new StageCaptureBoundary(model, *m_looks, this))
{
    setObjectName(QStringLiteral("stagePreview"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_boundary, &StageCaptureBoundary::panelTapped, this, &StagePreview::panelTapped);
}

void StagePreview::refresh(const StageSlots &stageSlots)
{
    // The model's aspect ratio can change while the widget keeps its size, so the box is worked
    // out here as well as on resize.
    const QRect box = boundaryRect(size());
    if (box != m_boundary->geometry()) {
        m_boundary->setGeometry(box);
        updateGeometry();  // the height for a width follows the shape
    }
    m_boundary->refresh(stageSlots);
    update();
}

QRect StagePreview::boundaryRect(const QSize &outer) const
{
    const QMargins room = kGlassShadowRoom + QMargins(kInset, kInset, kInset, kInset);
    const QRect inner = QRect(QPoint(0, 0), outer).marginsRemoved(room);
    const QSize step = shapeStep(m_model.stage().aspectRatio());
    // For 640x369 in landscape the margins leave 604x333, so k is min(37, 37) and the box is
    // 592x333, centred at x = 18 + 6 = 24. At least one step is kept, so a tiny widget still gets
    // a box that isn't empty.
    const int k = std::max(1, std::min(inner.width() / step.width(), inner.height() / step.height()));
    const QSize size(k * step.width(), k * step.height());
    return QRect(
        QPoint(inner.left() + (inner.width() - size.width()) / 2, inner.top() + (inner.height() - size.height()) / 2),
        size);
}

int StagePreview::heightForWidth(int width) const
{
    const QMargins room = kGlassShadowRoom + QMargins(kInset, kInset, kInset, kInset);
    const QSize step = shapeStep(m_model.stage().aspectRatio());
    // A width of 640 gives k = 604 / 16 = 37 and a height of 333 + 36 = 369.
    const int k = std::max(1, (width - room.left() - room.right()) / step.width());
    return k * step.height() + room.top() + room.bottom();
}

QSize StagePreview::sizeHint() const
{
    return {640, heightForWidth(640)};
}

QRectF StagePreview::glassRect() const
{
    // Measured from the box, not from the widget's edge, so width left over by the whole steps
    // stays outside the glass.
    return QRectF(m_boundary->geometry()).adjusted(-kGlassInset, -kGlassInset, kGlassInset, kGlassInset);
}

void StagePreview::resizeEvent(QResizeEvent *)
{
    m_boundary->setGeometry(boundaryRect(size()));
}

void StagePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::AppTheme *theme = ui::AppTheme::of(this);
    // A theme can give a value between light and dark, which the fill blends; without one the
    // palette picks either end.
    const double darkness = theme ? theme->darkness() : (ui::AppPalette::of(this).isDark ? 1.0 : 0.0);
    ui::GlassBoxLook look;
    look.radius = kGlassRadius;
    look.fill = ui::lerpColor(kGlassLight, kGlassDark, darkness);
    look.outline = ui::AppPalette::of(this).border;
    look.outlineWidth = 1.0;
    look.shadow = ui::AppPalette::of(this).shadow;
    m_glass.paint(painter, glassRect(), look);
}

}  // namespace velmarine::studio
