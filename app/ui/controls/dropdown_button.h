#pragma once

#include <QList>
#include <QVariant>

#include <functional>

#include "app/ui/controls/tap_control.h"
#include "app/ui/overlay/popup_menu.h"

namespace velmarine::ui {

// A rounded box with an icon, the current label (scaled down to fit) and an
// arrow; a tap opens a menu of the values and the chosen one goes to the action.
// The menu marks no item as current.
class DropdownButton final : public TapControl
{
    Q_OBJECT

public:
    DropdownButton(QString iconName, std::function<void(const QVariant &)> action, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return text(); }
    void setItems(QList<MenuItem> items);
    const QList<MenuItem> &items() const { return m_items; }

    QSize sizeHint() const override;

private:
    void openMenu();
    void paintEvent(QPaintEvent *event) override;

    QString m_iconName;
    std::function<void(const QVariant &)> m_action;
    QList<MenuItem> m_items;
};

}  // namespace velmarine::ui
