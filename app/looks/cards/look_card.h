#pragma once

#include <QPainterPath>

#include <functional>

#include "app/looks/cards/look_card_info.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/paint/soft_shadow.h"

namespace velmarine::looks {

// One illustrated card: a rounded box in its gradient, the illustration above
// a caption strip with the title and the current value, a brighter border and
// a stronger shadow while selected. The box keeps a width : height of 0.72 and
// sits in the middle of the widget, which keeps room around it for the shadow;
// only the box takes taps. A holder may draw it smaller and paler
// (setPresentation): the box then shrinks about its centre, taking taps only
// where it is drawn, and is painted as one layer at that opacity. New info repaints only when something it shows
// changed (the illustration: when its painter says so).
class LookCard final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit LookCard(LookCardInfo info, bool selected = false, std::function<void()> onTap = {},
                      QWidget *parent = nullptr);

    const LookCardInfo &info() const { return m_info; }
    bool selected() const { return m_selected; }
    double opacity() const { return m_opacity; }
    double scale() const { return m_scale; }

    void setInfo(LookCardInfo info);
    void setSelected(bool selected);
    void setOnTap(std::function<void()> onTap);
    void setPresentation(double opacity, double scale);

    // The box as drawn, in widget coordinates (scaled).
    QRectF boxRect() const;
    // The largest box of the card's proportions inside the bounds.
    static QSizeF fitBox(const QSizeF &bounds);
    // The widget's size for a box of that size: the box and the shadow's room.
    static QSizeF frameSize(const QSizeF &box);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    QPainterPath focusShape() const override;

private:
    // Paints the box at its own size with its top-left corner at the origin.
    void paintCard(QPainter &painter, const QSizeF &box);
    void paintCaption(QPainter &painter, const QSizeF &box) const;

    LookCardInfo m_info;
    bool m_selected;
    std::function<void()> m_onTap;
    double m_opacity = 1.0;
    double m_scale = 1.0;
    ui::SoftShadow m_shadow;
};

}  // namespace velmarine::looks
