#pragma once

#include <QImage>
#include <QWidget>

#include "app/ui/paint/soft_shadow.h"

namespace velmarine::ui {

// The app icon on a frosted violet rounded square with a violet glow below it.
// The badge is size x size; the widget keeps room around it for the glow.
class AppIconBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit AppIconBadge(int size, QWidget *parent = nullptr);

    int badgeSize() const { return m_size; }
    QRectF badgeRect() const;
    QSize sizeHint() const override;

    // The shipped icon image (null when the resource is missing).
    static const QImage &iconImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMargins glowRoom() const;

    int m_size;
    SoftShadow m_glow;
    QImage m_scaledIcon;
};

}  // namespace velmarine::ui
