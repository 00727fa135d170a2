#pragma once

#include <QWidget>

#include "app/ui/theme/backdrop_style.h"

namespace velmarine::ui {

// A radial glow over its whole area: from the colour at the alignment to the
// same colour fully transparent at the radius (a fraction of the shorter side).
// It never takes pointer input.
class BackdropGlow final : public QWidget
{
    Q_OBJECT

public:
    BackdropGlow(const backdrop_style::Glow &glow, QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &area, const backdrop_style::Glow &glow);
    static backdrop_style::Glow lerp(const backdrop_style::Glow &a, const backdrop_style::Glow &b, double t);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    backdrop_style::Glow m_glow;
};

}  // namespace velmarine::ui
