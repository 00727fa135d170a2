#pragma once

#include "app/looks/backgrounds/background_layer.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::looks {

// One virtual background to choose: its picture filling a rounded box, its
// label on a darkening strip along the bottom, and a check while it is the
// studio's background.
class BackgroundTile final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit BackgroundTile(VirtualBackgroundMode mode, QWidget *parent = nullptr);

    VirtualBackgroundMode mode() const { return m_layer.mode(); }
    QString label() const { return text(); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    QPainterPath focusShape() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    BackgroundLayer m_layer;
    bool m_selected = false;
};

}  // namespace velmarine::looks
