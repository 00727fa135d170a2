#pragma once

#include "app/ui/controls/glass_box.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// A 46 px circular glass button with a shadow, showing a Material icon in the
// palette's `text` colour, with its tooltip on hover ("Theme", "Settings").
// The widget is larger than the circle by the shadow's room.
class RoundIconButton final : public TapControl
{
    Q_OBJECT

public:
    RoundIconButton(const QString &iconName, const QString &tooltip, QWidget *parent = nullptr);

    void setIconName(const QString &name);
    const QString &iconName() const { return m_iconName; }
    QRectF circleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    QString m_iconName;
    GlassBoxPainter m_painter;
};

}  // namespace velmarine::ui
