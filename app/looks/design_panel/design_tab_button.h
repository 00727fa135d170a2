#pragma once

#include "app/looks/design_tab.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::looks {

// One tab of the design panel's tab row: its label centred, in `accent` with
// an underline while current, else in `mutedText`.
class DesignTabButton final : public ui::TapControl
{
    Q_OBJECT

public:
    DesignTabButton(DesignTab tab, const QString &label, QWidget *parent = nullptr);

    DesignTab tab() const { return m_tab; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    QPainterPath focusShape() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    DesignTab m_tab;
    bool m_current = false;
};

// The label of each tab.
QString designTabLabel(DesignTab tab);

}  // namespace velmarine::looks
