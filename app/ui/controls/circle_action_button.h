#pragma once

#include "app/ui/controls/circle_action_button_style.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// A round button holding an icon above a label of up to two lines, in the
// colours of its style.
class CircleActionButton final : public TapControl
{
    Q_OBJECT

public:
    // label: the lines joined by a line break.
    CircleActionButton(const circle_action_button_style::Style &style, const QString &iconName, const QString &label,
                       QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    QRectF circleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    const circle_action_button_style::Style m_style;
    QString m_iconName;
};

}  // namespace velmarine::ui
