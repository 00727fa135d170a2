#pragma once

#include <QPointer>
#include <QVariant>

#include "app/ui/overlay/overlay_route.h"

class QAbstractButton;

namespace velmarine::ui {

struct MenuItem
{
    QString label;
    QVariant value;    // what the menu closes with when the item is chosen
    QString iconName;  // optional Material icon
    bool enabled = true;
};

// A pop-up menu anchored to a control: below it, or above it when there is no
// room below, kept inside the window. Choosing an item closes the menu with the
// item's value; a tap anywhere else or Escape closes it with none.
class PopupMenu final : public OverlayRoute
{
    Q_OBJECT

public:
    // Opens on the overlay host that holds the anchor.
    static PopupMenu *open(QWidget *anchor, const QList<MenuItem> &items);

    PopupMenu(OverlayHost *host, QWidget *anchor, const QList<MenuItem> &items);

    QList<QAbstractButton *> itemButtons() const { return m_buttons; }

protected:
    QRect panelRect() const override;
    void layoutPanel() override;
    QColor barrierColor() const override { return Qt::transparent; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    QWidget *m_panel;
    QList<QAbstractButton *> m_buttons;
};

}  // namespace velmarine::ui
