#pragma once

#include <QColor>

#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

struct AppPalette;

// A round button of the control bar holding an icon above a label of up to
// two lines. Subclasses give the colours for the palette and enabled state.
class CircleActionButton : public TapControl
{
    Q_OBJECT

public:
    QString iconName() const { return m_iconName; }
    QRectF circleRect() const;

    QSize sizeHint() const override;

protected:
    struct Look
    {
        QColor fill;
        QColor border;
        QColor icon;
        QColor label;
    };

    // label: the lines joined by a line break.
    CircleActionButton(const QString &iconName, const QString &label, QWidget *parent = nullptr);

    virtual Look look(const AppPalette &palette) const = 0;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
};

}  // namespace velmarine::ui
