#pragma once

#include <QColor>

#include <optional>

#include "app/ui/controls/glass_box.h"
#include "app/ui/controls/single_child_widget.h"

namespace velmarine::ui {

// A rounded glass box around one child: fill `surface` unless a colour is given,
// a 1.2 px `border` outline, and with the shadow flag one soft drop shadow below.
// Without inner spacing the child sits right against the outline. With the
// shadow the widget keeps room around the box for it (glass_style::kShadowMargins).
class GlassPanel final : public SingleChildWidget
{
    Q_OBJECT

public:
    explicit GlassPanel(QWidget *child = nullptr, double cornerRadius = 0, QWidget *parent = nullptr);

    void setCornerRadius(double radius);
    void setPadding(int padding);
    void setColor(std::optional<QColor> colour);
    void setShadow(bool shadow);

    // The glass box inside the widget (without the shadow's room).
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMargins();

    double m_radius;
    int m_padding = 0;
    std::optional<QColor> m_colour;
    bool m_shadow = false;
    GlassBoxPainter m_painter;
};

}  // namespace velmarine::ui
