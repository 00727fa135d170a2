#pragma once

#include "app/ui/controls/tap_control.h"

namespace velmarine::studio {

// "Join" in white on the brand gradient, fully rounded.
class JoinButton final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit JoinButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;
};

}  // namespace velmarine::studio
