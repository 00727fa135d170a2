#pragma once

#include "app/ui/controls/tap_control.h"

namespace velmarine::looks {

// The design panel's on/off switch: a pill track with its thumb at the right
// while on. A tap asks for the other value through flipRequested(); what it
// shows comes only from setOn(), which emits nothing, so the model's own
// answer (several operations flip their value) is what stays on screen.
class DesignSwitch final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit DesignSwitch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override;

signals:
    // The user tapped; the value the switch would take.
    void flipRequested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};

}  // namespace velmarine::looks
