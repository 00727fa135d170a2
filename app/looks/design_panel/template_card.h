#pragma once

#include "app/looks/lower_thirds/lower_third_overlay.h"
#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/paint/soft_shadow.h"

namespace velmarine::looks {

// One lower-third design to choose: a sample plate ("Your Name", "Host") in
// the design's own table colours (never the brand colour) on a dark gradient,
// and the design's name below. Its contents margins hold its shadow.
class TemplateCard final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit TemplateCard(const LowerThirdTemplate &record, QWidget *parent = nullptr);

    const LowerThirdTemplate &record() const { return m_record; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The box inside the shadow's room.
    QRectF boxRect() const;
    // Where the sample plate is drawn, and how much it is scaled (never above 1).
    QRectF previewRect() const;
    double previewScale() const;

protected:
    QPainterPath focusShape() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF previewArea() const;

    LowerThirdTemplate m_record;
    LowerThirdOverlay m_sample;
    bool m_selected = false;
    ui::SoftShadow m_shadow;
};

}  // namespace velmarine::looks
