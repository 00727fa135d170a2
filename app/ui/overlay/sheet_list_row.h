#pragma once

#include <QColor>

#include <optional>

#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// A plain list row of a sheet: a leading icon, the title, and optionally a
// trailing icon in a fixed colour (a check mark). A disabled row does nothing
// when tapped but looks the same.
class SheetListRow final : public TapControl
{
    Q_OBJECT

public:
    SheetListRow(const QString &iconName, const QString &title, QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString iconName() const { return m_iconName; }
    void setTrailingIcon(const QString &name, const QColor &colour);
    bool hasTrailingIcon() const { return m_trailing.has_value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    QString m_iconName;
    struct Trailing
    {
        QString name;
        QColor colour;
    };
    std::optional<Trailing> m_trailing;
};

}  // namespace velmarine::ui
