// The look card: its box and caption strip, what it takes as a tap, fading as
// one picture, and repainting only when what it shows changed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

#include "app/looks/cards/beauty_preview_painter.h"
#include "app/looks/cards/look_card.h"
#include "app/looks/cards/look_card_style.h"
#include "app/looks/cards/panels_preview_painter.h"

using namespace velmarine::looks;

namespace {

LookCardInfo info(QString caption = QStringLiteral("2 people"), int panels = 2)
{
    return {QStringLiteral("Panels"),
            std::move(caption),
            {QColor(0x14, 0xB8, 0xA6), QColor(0x25, 0x63, 0xEB)},
            std::make_shared<PanelsPreviewPainter>(panels),
            {}};
}

// Counts the card's paints.
class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QImage grab(LookCard &card)
{
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Text pixels of the caption strip in the columns from x on: white ink over the
// dark strip, where the card's teal and blue hold little red.
int whiteTextPixels(const QImage &image, const QRectF &box, double fromX)
{
    int count = 0;
    for (int y = int(box.bottom() - 28); y < int(box.bottom() - 2); ++y) {
        for (int x = int(fromX); x < int(box.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 120)
                ++count;
        }
    }
    return count;
}

}  // namespace

TEST(LookCardTest, BoxKeepsItsProportionsAndOnlyItTakesTaps)
{
    int taps = 0;
    LookCard card(info(), true, [&] { ++taps; });
    card.resize(card.sizeHint());
    card.show();
    const QRectF box = card.boxRect();
    EXPECT_NEAR(box.width() / box.height(), look_card_style::kAspect, 0.01);
    EXPECT_NEAR(box.height(), 100, 0.5);

    QTest::mouseClick(&card, Qt::LeftButton, {}, box.center().toPoint());
    EXPECT_EQ(taps, 1);
    // The shadow's room around the box is not part of the card.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(int(box.left()) - 6, int(box.center().y())));
    EXPECT_EQ(taps, 1);

    // Drawn smaller, the card takes taps only where it is drawn.
    card.setPresentation(1.0, 0.79);
    const QRectF smaller = card.boxRect();
    EXPECT_NEAR(smaller.width(), box.width() * 0.79, 0.5);
    EXPECT_EQ(smaller.center(), box.center());
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(int(box.left()) + 2, int(box.center().y())));
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(&card, Qt::LeftButton, {}, smaller.center().toPoint());
    EXPECT_EQ(taps, 2);
}

TEST(LookCardTest, SelectedCardHasTheBrighterBorder)
{
    LookCard card(info(), false);
    card.resize(card.sizeHint());
    const QRectF box = card.boxRect();
    // The middle of the top edge, on the border line.
    const QPoint onBorder(int(box.center().x()), int(box.top()));
    const QImage plain = grab(card);
    card.setSelected(true);
    const QImage selected = grab(card);
    EXPECT_GT(qGray(selected.pixel(onBorder)), qGray(plain.pixel(onBorder)) + 20);
    // The shadow under the box grows stronger too.
    const QPoint belowBox(int(box.center().x()), int(box.bottom()) + 8);
    EXPECT_GT(qAlpha(selected.pixel(belowBox)), qAlpha(plain.pixel(belowBox)));
}

TEST(LookCardTest, LongCaptionShrinksToItsLineInsteadOfRunningOver)
{
    // No title, so every white pixel of the strip is the caption's.
    LookCardInfo shown = info();
    shown.title.clear();
    LookCard card(shown, true);
    card.resize(card.sizeHint());
    const QRectF box = card.boxRect();
    const double padding = look_card_style::kStripPaddingH;
    shown.caption = QStringLiteral("Royal Black & Gold Edition");
    card.setInfo(shown);
    const QImage image = grab(card);
    // Scaled down, it ends inside the padding, yet reaches past the middle.
    EXPECT_EQ(whiteTextPixels(image, box, box.right() - padding + 1), 0);
    EXPECT_GT(whiteTextPixels(image, box, box.center().x()), 0);
    // On one line: its pixels take fewer rows than one unscaled caption line.
    int top = image.height();
    int bottom = -1;
    for (int y = int(box.bottom() - 28); y < int(box.bottom()); ++y) {
        for (int x = int(box.left()); x < int(box.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 120) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, top);
    EXPECT_LE(bottom - top + 1, int(look_card_style::kCaptionSize * 1.3));
}

TEST(LookCardTest, PaleCardFadesAsOnePicture)
{
    LookCard card(info(), false);
    card.resize(card.sizeHint());
    const QRectF box = card.boxRect();
    const QImage opaque = grab(card);
    card.setPresentation(0.52, 1.0);
    const QImage pale = grab(card);
    // Inside the box every pixel keeps its colour at 52 % of its alpha, the
    // caption strip over the gradient included.
    for (const QPointF at :
         {box.center(), QPointF(box.center().x(), box.bottom() - 4), box.topLeft() + QPointF(9, 9)}) {
        const QColor before = opaque.pixelColor(at.toPoint());
        const QColor after = pale.pixelColor(at.toPoint());
        EXPECT_NEAR(after.alpha(), 0.52 * before.alpha(), 3) << at.x() << "," << at.y();
        EXPECT_NEAR(after.red(), before.red(), 4);
        EXPECT_NEAR(after.blue(), before.blue(), 4);
    }
}

TEST(LookCardTest, NewInfoRepaintsOnlyWhenSomethingShownChanged)
{
    LookCard card(info(), false);
    card.resize(card.sizeHint());
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    PaintCounter counter;
    card.installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;

    const struct
    {
        const char *what;
        LookCardInfo next;
        bool repaints;
    } steps[]{
        {"the same values in a new painter", info(), false},
        {"another tap action",
         {QStringLiteral("Panels"), QStringLiteral("2 people"), info().colors,
          std::make_shared<PanelsPreviewPainter>(2), [] {}},
         false},
        {"another panel count", info(QStringLiteral("2 people"), 3), true},
        {"another caption", info(QStringLiteral("3 people"), 3), true},
        {"another kind of picture",
         {QStringLiteral("Panels"),
          QStringLiteral("3 people"),
          info().colors,
          std::make_shared<BeautyPreviewPainter>(false),
          {}},
         true},
        {"another colour",
         {QStringLiteral("Panels"),
          QStringLiteral("3 people"),
          {QColor(0x14, 0xB8, 0xA6), QColor(Qt::red)},
          std::make_shared<BeautyPreviewPainter>(false),
          {}},
         true},
    };
    for (const auto &step : steps) {
        counter.paints = 0;
        card.setInfo(step.next);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, step.repaints) << step.what;
    }
    counter.paints = 0;
    card.setSelected(false);
    card.setPresentation(1.0, 1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "selection and presentation as they were";
}
