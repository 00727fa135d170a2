#pragma once

#include <QColor>

#include "app/ui/controls/tap_control.h"

namespace velmarine::prompter {

// A compact icon button of the panel's header: a Material icon in a 36 px tap
// area, its tooltip shown on hover.
class PanelIconButton final : public ui::TapControl
{
    Q_OBJECT

public:
    PanelIconButton(const QString &iconName, const QString &tooltip, int iconSize, QColor colour,
                    QWidget *parent = nullptr);

    // Icon and tooltip change together (start and pause).
    void setIcon(const QString &iconName, const QString &tooltip);
    const QString &iconName() const { return m_iconName; }
    int iconSize() const { return m_iconSize; }
    QColor colour() const { return m_colour; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    int m_iconSize;
    QColor m_colour;
};

}  // namespace velmarine::prompter
