#pragma once

#include <functional>

#include "app/ui/controls/glass_box.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// One choice in a sheet: a gradient icon square, a title above a subtitle, and
// when selected a check-circle in `accent` with an accent fill and outline.
class OptionRow final : public TapControl
{
    Q_OBJECT

public:
    OptionRow(const QString &iconName, const QString &title, const QString &subtitle, bool selected,
              QWidget *parent = nullptr);

    QString title() const { return text(); }
    const QString &subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    QString m_iconName;
    QString m_subtitle;
    bool m_selected;
    GlassBoxPainter m_painter;
};

// The row with its tap action connected.
OptionRow *buildOptionRow(const QString &iconName, const QString &title, const QString &subtitle, bool selected,
                          std::function<void()> onTap);

}  // namespace velmarine::ui
