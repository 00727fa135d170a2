// What the stage keeps between paints against painting it plainly: the panels'
// edges and badge, frames scaled in bands, the capture's own conversion and
// reused memory, and a new frame reaching the next capture.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <algorithm>

#include "app/core/gradient_background.h"
#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/studio/stage/stage_capture.h"
#include "app/studio/stage/stage_panel_painter.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/paint/cached_overlay.h"
#include "app/ui/paint/image_cover.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_theme.h"
#include "tests/app/studio/stage/test_stage_looks.h"

using namespace velmarine::studio;

namespace {

// The largest difference of any channel of any pixel.
int maxDifference(const QImage &a, const QImage &b)
{
    // Images of different sizes count as 256, one more than the largest possible channel
    // difference of 255, so such a pair fails every limit used below and no row is read past the
    // smaller image's end.
    if (a.size() != b.size())
        return 256;
    // Both go to one 32-bit format with straight alpha, so rows can be read as QRgb and a
    // premultiplied picture can be compared with an RGBA8888 capture.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Keeps the running maximum, not a sum: (10, 20, 30) against (12, 20, 29) at equal
            // alpha raises it to 2 at most once, however many pixels differ so.
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return worst;
}

// A camera-like picture: stripes and a gradient, so scaling has detail to keep.
QImage detailedFrame(QSize size, QImage::Format format)
{
    // A new QImage holds undefined memory; the opaque gradient below covers every pixel, so two
    // calls with the same arguments can be compared.
    QImage image(size, format);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(250, 90, 20));
    g.setColorAt(1, QColor(20, 60, 230));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 3));
    // Each line runs through the centre to the opposite side, which gives many slopes. With the
    // diagonal gradient the picture also differs from its own mirror image, so a missed flip
    // shows.
    for (int x = 0; x < size.width(); x += 29)
        p.drawLine(x, 0, size.width() - x, size.height());
    return image;
}

struct Placement
{
    // The painters translate before they scale, so the offset counts in image pixels and is not
    // scaled: x = 10.3 at the second placement lands at 10.3 * 1.29 + 3.4 = 16.687.
    double scale;
    QPointF offset;
};

// The first entry has to stay at scale 1.0: the panel test takes the first two as screen and
// capture, and compares one step with the next only at that scale.
const Placement kPlacements[] = {{1.0, {0, 0}}, {1.29, {3.4, 7.6}}, {0.645, {0.5, 0.25}}, {1.935, {-2.3, 1.1}}};

TEST(CachedOverlay, PutsBackWhatItsFunctionDrawsAtAnyPlacement)
{
    // Fractional edges put the shape between pixels, where antialiasing and a wrongly rounded
    // position would show.
    const QRectF box(10.3, 5.7, 300, 170);
    // The drawing function captures this by reference, so changing it later changes the look while
    // the function and the box stay the same.
    QColor ring(255, 200, 0);
    const auto draw = [&box, &ring](QPainter &p) {
        QPainterPath corners;
        corners.addRect(box);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 19, 19);
        p.fillPath(corners.subtracted(rounded), QColor(45, 48, 60));
        p.setPen(QPen(ring, 2));
        // The pen is 2 wide and centred on its path, so moving the path in by 1 and cutting the
        // radius from 19 to 18 puts the ring's outer edge exactly on the box's rounded edge.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 18, 18);
        p.setPen(QColor(17, 22, 51));
        p.setFont(velmarine::ui::appFont(10, 800));
        p.drawText(box.adjusted(0, 8, -10, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("GUEST • CAM 2"));
    };
    // The backdrop has room for the largest placement: the box's right edge reaches (10.3 + 300) *
    // 1.935 - 2.3, about 598 of 700, and its bottom about 341 of 420.
    const QImage under = detailedFrame({700, 420}, QImage::Format_ARGB32_Premultiplied);
    for (const Placement &at : kPlacements) {
        const auto paintWith = [&](const std::function<void(QPainter &)> &how) {
            QImage image = under.copy();
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(at.offset);
            p.scale(at.scale, at.scale);
            how(p);
            return image;
        };
        // A new overlay for each placement, so the first paint has nothing kept from another
        // scale.
        velmarine::ui::CachedOverlay overlay;
        const QImage plain = paintWith(draw);
        const QImage kept = paintWith([&](QPainter &p) { overlay.paint(p, box, draw); });
        // Two levels of 255 are allowed for rounding between the two ways of painting. The repaint
        // below has to equal the first one exactly.
        EXPECT_LE(maxDifference(plain, kept), 2) << at.scale;
        // Painted again from what it kept.
        EXPECT_EQ(paintWith([&](QPainter &p) { overlay.paint(p, box, draw); }), kept) << at.scale;

        // Once forgotten, another look is drawn anew.
        ring = QColor(0, 120, 255);
        // Box, placement and function are unchanged, so this call is the overlay's only sign that
        // the colour is another.
        overlay.invalidate();
        EXPECT_LE(maxDifference(paintWith(draw), paintWith([&](QPainter &p) { overlay.paint(p, box, draw); })), 2);
        // Back to the first colour; otherwise the next placement would start blue, and its change
        // of colour would change nothing and prove nothing.
        ring = QColor(255, 200, 0);
    }
}

TEST(DrawImageCover, BandsGiveThePixelsOfOnePlainScaledDraw)
{
    const QImage frame = detailedFrame({1280, 720}, QImage::Format_RGB32);
    // The ratio is about 1.792 against the frame's 1.778, so cover fit has to cut rows, and the
    // fractional size ends the box inside a pixel.
    const QRectF box(0, 0, 491.5, 274.25);
    for (const Placement &at : kPlacements) {
        for (const bool mirrored : {false, true}) {
            const QSize pixels(int(std::ceil(box.width() * at.scale)) + 8, int(std::ceil(box.height() * at.scale)) + 8);
            const auto paintWith = [&](const std::function<void(QPainter &)> &how) {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                // The margin around the box is compared too, so it needs defined pixels.
                image.fill(Qt::transparent);
                QPainter p(&image);
                // The extra 4 pixels keep the left edge inside the image at a negative offset: 4 -
                // 2.3 = 1.7.
                p.translate(at.offset + QPointF(4, 4));
                p.scale(at.scale, at.scale);
                how(p);
                return image;
            };
            const QImage banded = paintWith(
                [&](QPainter &p) { velmarine::ui::drawImageCover(p, box, frame, mirrored); });
            const QImage plain = paintWith([&](QPainter &p) {
                // Cover fit: the frame's full width (the box is a little wider
                // than 16:9), its middle rows.
                const double shownHeight = box.height() * frame.width() / box.width();
                // Here 274.25 * 1280 / 491.5 gives about 714.2 rows, so the source starts about
                // 2.9 rows down and leaves out as much at the bottom.
                const QRectF source(0, (frame.height() - shownHeight) / 2, frame.width(), shownHeight);
                // The banded call gets its painter without this hint and still has to match the
                // smooth result.
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                if (mirrored) {
                    // Maps x to left + right - x, so the box falls onto itself with its sides
                    // swapped: 0 goes to 491.5 and back.
                    p.translate(box.left() + box.right(), 0);
                    p.scale(-1, 1);
                }
                p.drawImage(box, frame, source);
            });
            // No tolerance: a seam between two bands would differ in only a few rows, and even one
            // level there has to fail.
            EXPECT_EQ(maxDifference(banded, plain), 0) << at.scale << " mirrored " << mirrored;
        }
    }
}

// A plate in the brand colour, or in grey without one.
class BrandPlate final : public velmarine::core::LowerThirdPainter
{
public:
    QSizeF size(const State &state) const override { return state.compact ? QSizeF(90, 22) : QSizeF(140, 30); }
    void paint(QPainter &p, const QRectF &box, const State &state, const Behind &) const override
    {
        // The colour without a brand is opaque grey, so adding the plate and then giving it a
        // colour are two visible steps.
        p.fillRect(box, QColor::fromRgba(state.brandColor.value_or(0xFF808080)));
    }
};

// One painter lives through all the steps while a fresh one is made for each comparison, so
// anything the first keeps too long shows up as a difference.
TEST(StagePanelPainter, KeptPaintsMatchAFreshPainterAsTheStateChanges)
{
    using State = StagePanelPainter::State;
    const velmarine::core::GradientBackground lilac({QColor(0xB8C0FF), QColor(0xD8B4FE)});
    const velmarine::core::GradientBackground forest({QColor(0x14532D), QColor(0xCA8A04)});
    // The states point to this plate and to the two backgrounds without owning them, so they have
    // to outlive every paint below.
    const BrandPlate plate;
    const QImage frame = detailedFrame({1280, 720}, QImage::Format_RGB32);
    // Same size and format as the first frame but other pixels, so a painter that told frames
    // apart by size alone would show the old one.
    const QImage nextFrame = detailedFrame({1280, 720}, QImage::Format_RGB32).mirrored(true, false);

    State own;
    own.picture = {QImage(), false, &lilac, QStringLiteral("AB"), false, velmarine::core::ColorMatrix()};
    own.edges = {QColor(0x2D303C), QColor(255, 255, 255, 0x1F), false, QColor(0x7CE8FF)};
    own.badge = {0, false, false};
    // Each step changes one thing of the one before.
    struct Step
    {
        const char *what;
        std::function<void(State &)> change;
        // Whether the step has to change the picture at scale 1.0. It is false only for the corner
        // colour changed while waiting, which must leave the waiting panel as it was.
        bool shows = true;
    };
    // The order matters because changes add up: mirroring is visible only once there is video, and
    // a brand colour only once a lower third is set.
    const QList<Step> steps{
        {"background and initials", [](State &) {}},
        {"new initials", [](State &s) { s.picture.initials = QStringLiteral("ZQ"); }},
        {"another background", [&](State &s) { s.picture.background = &forest; }},
        {"a colour filter", [](State &s) { s.picture.filter = beautyMatrix(); }},
        {"video", [&](State &s) { s.picture.frame = frame; }},
        {"mirrored", [](State &s) { s.picture.mirrored = true; }},
        {"a new frame", [&](State &s) { s.picture.frame = nextFrame; }},
        {"speaking", [](State &s) { s.edges.speaking = s.badge.speaking = true; }},
        {"the frame colour of the light theme", [](State &s) { s.edges.corner = QColor(0xDDE3FF); }},
        {"another slot", [](State &s) { s.badge.slot = 2; }},
        {"a lower third", [&](State &s) { s.lowerThird = &plate; }},
        {"a brand colour", [](State &s) { s.plate.brandColor = 0xFF3B82F6; }},
        {"compact",
         [](State &s) { s.picture.compact = s.badge.compact = s.plate.compact = s.waitingForm.compact = true; }},
        {"no video", [](State &s) { s.picture.frame = QImage(); }},
        {"waiting",
         [&](State &s) {
             s.waiting = true;
             s.waitingForm.gradient = lilac.gradientColors();
         }},
        {"waiting on another background", [&](State &s) { s.waitingForm.gradient = forest.gradientColors(); }},
        {"the frame colour while waiting", [](State &s) { s.edges.corner = QColor(0x2D303C); }, false},
        {"held again", [](State &s) { s.waiting = false; }},
    };
    const QRectF box(0, 0, 400, 225);
    const auto paintWith = [&box](const StagePanelPainter &painter, const State &state, const Placement &at) {
        QImage image(QSize(int(std::ceil(box.width() * at.scale)) + 8, int(std::ceil(box.height() * at.scale)) + 8),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(at.offset + QPointF(4, 4));
        p.scale(at.scale, at.scale);
        painter.paint(p, box, state);
        return image;
    };
    StagePanelPainter kept;
    State state = own;
    QImage before;
    for (const Step &step : steps) {
        step.change(state);
        // The screen and a capture in turn, as while recording.
        for (const Placement &at : {kPlacements[0], kPlacements[1]}) {
            // A painter made for this one paint has nothing kept, so it gives the expected
            // picture.
            const QImage fresh = paintWith(StagePanelPainter(), state, at);
            EXPECT_EQ(paintWith(kept, state, at), fresh) << step.what << " at " << at.scale;
            if (at.scale == 1.0) {
                // This checks the steps themselves: a change that drew nothing new would let a
                // stale painter pass. On the first step the earlier image is null, which counts as
                // different.
                EXPECT_EQ(fresh != before, step.shows) << step.what;
                before = fresh;
            }
        }
    }
}

// A video view whose frame the test replaces.
class SwitchableSource final : public velmarine::core::VideoViewSource
{
public:
    QImage currentFrame() const override { return m_frame; }
    bool mirrored() const override { return false; }
    void show(const QImage &frame)
    {
        // The frame is stored before the signal, so a listener that asks for the current frame at
        // once gets the new one.
        m_frame = frame;
        emit frameChanged();
    }

private:
    QImage m_frame;
};

// A stage of four panels in a window that is not shown, with its own settings file for each test.
// The tests change a source's frame and compare captures with a plain rendering.
class StageCaptureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<velmarine::core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        model->stage().choosePanelCount(4);
        theme = new velmarine::ui::AppTheme(true, {}, &window);
        theme->install(&window);
        for (SwitchableSource &source : sources)
            source.show(detailedFrame({1280, 720}, QImage::Format_RGB32));
        auto looks = std::make_shared<TestStageLooks>();
        looks->filter = beautyMatrix();
        stage = new StagePreview(*model, looks, &window);
        // The window has no layout, so the stage gets its size by hand, with the height it asks
        // for at that width.
        stage->setGeometry(0, 0, 1040, stage->heightForWidth(1040));
        // Two panels with video, two with the background and initials.
        stage->refresh({[](int) { return true; },
                        [this](int i) -> velmarine::core::VideoViewSource * { return i < 2 ? &sources[i] : nullptr; }});
    }

    // The boundary rendered as it was before anything was kept, converted by Qt.
    QImage plainCapture(int longSide)
    {
        const QWidget *boundary = stage->captureBoundary();
        // The longer side becomes longSide and the other follows: a boundary of 1000 by 500 at 640
        // gives 640 by 320.
        const double ratio = double(longSide) / std::max(boundary->width(), boundary->height());
        QImage image(QSize(int(std::lround(boundary->width() * ratio)), int(std::lround(boundary->height() * ratio))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted.
            QPainter painter(&image);
            // Scales by the rounded image size, not by the ratio, so the drawing reaches the last
            // row and column even when rounding changed a side slightly.
            painter.scale(double(image.width()) / boundary->width(), double(image.height()) / boundary->height());
            // render() is not const, hence the cast. DrawChildren alone leaves out the window
            // background, so uncovered parts stay transparent.
            const_cast<QWidget *>(boundary)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return image.convertToFormat(QImage::Format_RGBA8888);
    }

    QTemporaryDir dir;
    // Declared before the window and so destroyed after it, since the window owns the stage that
    // was built on this model.
    std::unique_ptr<velmarine::core::StudioModel> model;
    QWidget window;
    velmarine::ui::AppTheme *theme = nullptr;
    std::array<SwitchableSource, 2> sources;
    StagePreview *stage = nullptr;
};

TEST_F(StageCaptureFixture, CaptureIsThePlainRenderingConvertedAtEverySize)
{
    // All sizes are taken from one stage in turn, so anything kept from a smaller capture must not
    // show in a larger one.
    for (const int longSide : {640, 960, 1280, 1920}) {
        const QImage first = captureStage(stage->captureBoundary(), longSide);
        EXPECT_EQ(first.format(), QImage::Format_RGBA8888);
        EXPECT_LE(maxDifference(first, plainCapture(longSide)), 1) << longSide;
    }
}

TEST_F(StageCaptureFixture, ANewFrameReachesTheNextCaptureAndHeldCapturesStayIntact)
{
    const QImage held = captureStage(stage->captureBoundary(), 1280);
    // A deep copy; a plain assignment would share the held pixels and could not show that they
    // were overwritten.
    const QImage heldCopy = held.copy();
    // The second panel turns blue: the next capture, made while the first is
    // still held, shows it and leaves the held one as it was.
    sources[1].show([] {
        QImage blue(1280, 720, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        return blue;
    }());
    const QImage next = captureStage(stage->captureBoundary(), 1280);
    EXPECT_EQ(held, heldCopy);
    // The middle of the top right quarter, which is the second of the four panels; at a width of
    // 1280, x is 960.
    const QPoint inPanel1(next.width() * 3 / 4, next.height() / 4);
    const QColor shown = next.pixelColor(inPanel1);  // blue under the look's lift of the darks
    EXPECT_TRUE(shown.red() < 30 && shown.green() < 30 && shown.blue() > 240) << shown.name().toStdString();
    EXPECT_LE(maxDifference(next, plainCapture(1280)), 1);
}

TEST_F(StageCaptureFixture, ALetGoCaptureIsReusedWithFreshPixels)
{
    // The capture is a temporary that is gone after this statement, so only its key remains and
    // its memory is free for the next capture.
    const qint64 firstKey = captureStage(stage->captureBoundary(), 960).cacheKey();
    sources[0].show(detailedFrame({1280, 720}, QImage::Format_RGB32).mirrored(true, false));
    const QImage again = captureStage(stage->captureBoundary(), 960);
    // Qt's cache key stands for an image's contents, so reused memory with new pixels needs a new
    // key, or whoever caches by key would go on showing the old picture.
    EXPECT_NE(again.cacheKey(), firstKey);
    EXPECT_LE(maxDifference(again, plainCapture(960)), 1);
}

}  // namespace
