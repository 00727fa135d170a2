// The card's frosted glass: the backdrop's own drawing behind the box,
// blurred, with the backdrop's edges repeated and its other children left out.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "app/prompter/backdrop_blur.h"

using velmarine::prompter::BackdropBlur;

namespace {

constexpr double kSigma = 6;

// Black on the left half, white on the right.
class SplitBackdrop final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
    }
};

class Glass final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        blur.paint(painter, *this, *parentWidget(), QRectF(rect()), 0, kSigma);
    }

    BackdropBlur blur;
};

int greyAt(QWidget &glass, QPoint point)
{
    const QImage image = glass.grab().toImage();
    const QColor colour = image.pixelColor(point);
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_EQ(colour.red(), colour.blue()) << "no colour from the backdrop's other children";
    return colour.red();
}

TEST(BackdropBlur, BlursTheBackdropBehindTheBoxOnly)
{
    SplitBackdrop backdrop;
    backdrop.resize(400, 200);
    // A red child next to the glass: painted on the backdrop, not by it.
    auto *red = new QWidget(&backdrop);
    red->setAutoFillBackground(true);
    red->setPalette(QPalette(Qt::red));
    red->setGeometry(100, 0, 300, 40);
    auto *glass = new Glass(&backdrop);
    glass->setGeometry(100, 40, 200, 160);  // across the split at x = 200, down to the bottom edge

    struct Case
    {
        QPoint at;  // in the glass
        int low;
        int high;
        const char *what;
    };
    const Case cases[] = {
        {{100, 80}, 112, 143, "the split is half grey"},
        {{100 - 4, 80}, 40, 127, "darker just left of it"},
        {{100 + 4, 80}, 128, 215, "lighter just right of it"},
        {{10, 80}, 0, 2, "black well away from it"},
        {{190, 80}, 253, 255, "white well away from it"},
        {{190, 159}, 253, 255, "the bottom edge repeats, nothing dark comes in"},
        {{190, 0}, 253, 255, "the red child above is not blurred in"},
    };
    for (const Case &c : cases) {
        const int grey = greyAt(*glass, c.at);
        EXPECT_GE(grey, c.low) << c.what;
        EXPECT_LE(grey, c.high) << c.what;
    }

    // Moved over the black half, the glass shows what is now behind it.
    glass->move(0, 40);
    EXPECT_LE(greyAt(*glass, {60, 80}), 2);
    EXPECT_GE(greyAt(*glass, {199, 80}), 112) << "the split is now at the glass's right edge";
}

}  // namespace
