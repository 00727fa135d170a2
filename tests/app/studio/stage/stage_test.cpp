// The stage: grid geometry, panel rules, the panels as drawn, and the capture.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "app/core/color_matrix.h"
#include "app/core/plain_stage_looks.h"
#include "app/core/studio_model.h"
#include "app/studio/stage/panel_grid.h"
#include "app/studio/stage/stage_capture.h"
#include "app/studio/stage/stage_panel.h"
#include "app/studio/stage/stage_panel_rules.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_theme.h"
#include "tests/app/studio/stage/synthetic_video_source.h"
#include "tests/app/studio/stage/test_stage_looks.h"

using namespace velmarine::studio;

namespace {

using Ratio = velmarine::core::StudioAspectRatio;

// A 203 by 103 frame with a gap of 3 leaves 200 by 100 to share, so half cells are exactly 100 by
// 50 and the rectangles can be compared without a tolerance.
TEST(PanelGrid, CellsForEachCountAndShape)
{
    const QRectF frame(0, 0, 203, 103);
    struct Case
    {
        int n;
        Ratio ratio;
        QList<QRectF> cells;
    };
    // Only two panels depend on the shape: side by side in landscape, stacked in portrait. Three
    // panels put two on top and one across the full width in both shapes, and a count of 0 gives
    // the same single cell as 1.
    const QList<Case> cases{
        {1, Ratio::landscape16x9, {frame}},
        {1, Ratio::vertical9x16, {frame}},
        {2, Ratio::landscape16x9, {{0, 0, 100, 103}, {103, 0, 100, 103}}},
        {2, Ratio::vertical9x16, {{0, 0, 203, 50}, {0, 53, 203, 50}}},
        {3, Ratio::landscape16x9, {{0, 0, 100, 50}, {103, 0, 100, 50}, {0, 53, 203, 50}}},
        {3, Ratio::vertical9x16, {{0, 0, 100, 50}, {103, 0, 100, 50}, {0, 53, 203, 50}}},
        {4, Ratio::landscape16x9, {{0, 0, 100, 50}, {103, 0, 100, 50}, {0, 53, 100, 50}, {103, 53, 100, 50}}},
        {4, Ratio::vertical9x16, {{0, 0, 100, 50}, {103, 0, 100, 50}, {0, 53, 100, 50}, {103, 53, 100, 50}}},
        {0, Ratio::landscape16x9, {frame}},  // clamped
    };
    for (const auto &c : cases)
        EXPECT_EQ(panelGridCells(frame, c.n, c.ratio, 3.0), c.cells) << "n=" << c.n << " ratio=" << int(c.ratio);
}

TEST(StagePanelRules, CompactWaitingAndBadges)
{
    // Either side alone makes a panel compact, and the limits themselves are not compact: 219 wide
    // is compact at any of these heights, 220 by 200 is not, and 199.5 high is compact even at 400
    // wide.
    EXPECT_TRUE(isCompactPanel({219, 300}));
    EXPECT_FALSE(isCompactPanel({220, 200}));
    EXPECT_TRUE(isCompactPanel({400, 199.5}));

    // The first argument marks the user's own panel, the second a panel that has a video. Either
    // one is enough to suppress the waiting form.
    EXPECT_TRUE(showsWaitingForm(false, false));
    EXPECT_FALSE(showsWaitingForm(true, false));  // the own panel with the camera off
    EXPECT_FALSE(showsWaitingForm(false, true));

    // Slots count from 0 but cameras from 1, so slot 3 reads CAM 4. Slot 0 is the host, and
    // speaking replaces the role word while the camera number stays.
    EXPECT_EQ(panelBadgeText(0, false), QStringLiteral("HOST • CAM 1"));
    EXPECT_EQ(panelBadgeText(1, false), QStringLiteral("GUEST • CAM 2"));
    EXPECT_EQ(panelBadgeText(3, false), QStringLiteral("GUEST • CAM 4"));
    EXPECT_EQ(panelBadgeText(0, true), QStringLiteral("SPEAKING • CAM 1"));
    EXPECT_EQ(panelBadgeText(2, true), QStringLiteral("SPEAKING • CAM 3"));
}

TEST(ColorMatrixTest, PerChannelAndGeneralMatricesWithClampingAndAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgb(100, 150, 200));
    // setPixel stores the value as given, and this format holds premultiplied colours, so the
    // translucent pixel has to be multiplied first. The opaque one needs no conversion.
    image.setPixel(1, 0, qPremultiply(qRgba(100, 150, 200, 128)));
    // Serves twice: to show that the default matrix changes nothing, and to reset the pixels so
    // that the second matrix does not work on the first one's result.
    const QImage original = image;

    velmarine::core::ColorMatrix().apply(image);
    EXPECT_EQ(image, original);

    // Contrast 1.5 about mid-grey: a gain and an offset per channel.
    const velmarine::core::ColorMatrix contrast(
        {1.5f, 0, 0, 0, -64, 0, 1.5f, 0, 0, -64, 0, 0, 1.5f, 0, -64, 0, 0, 0, 1, 0});
    // Each output channel reads only its own input here. With offsets in 0 to 255 units, 100 * 1.5
    // - 64 = 86, 150 gives 161 and 200 gives 236.
    EXPECT_TRUE(contrast.isPerChannel());
    contrast.apply(image);
    EXPECT_EQ(image.pixel(0, 0), qRgb(86, 161, 236));
    // The matrix must work on the plain colour, not the premultiplied one: red 100 at alpha 128 is
    // stored as 50, and 50 * 1.5 - 64 = 11 would come back as about 22 instead of 86. The
    // tolerance of 2 covers the rounding of the 8 bit round trip.
    const QRgb translucent = qUnpremultiply(image.pixel(1, 0));
    EXPECT_EQ(qAlpha(translucent), 128);
    EXPECT_NEAR(qRed(translucent), 86, 2);
    EXPECT_NEAR(qBlue(translucent), 236, 2);

    // Red and blue swapped, plus an offset past the top: a general matrix.
    image = original;
    // Each row of five holds the weights of red, green, blue and alpha, then the offset. Red takes
    // 200 from blue, blue takes 100 from red, and green becomes 150 + 120 = 270, which must stop
    // at 255 rather than wrap round.
    const velmarine::core::ColorMatrix swap({0, 0, 1, 0, 0, 0, 1, 0, 0, 120, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_FALSE(swap.isPerChannel());
    swap.apply(image);
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 255, 100));
}

// The tolerance is inclusive and applies to each channel on its own. Alpha counts too, so a
// transparent pixel never matches an opaque colour of the same red, green and blue.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Fractions run over the last index, not the size, so 1.0 still lands inside the image. Positions
// are cut down to whole pixels: 0.25 of a 1280 wide image is 319.75 and reads column 319.
QColor pixelAt(const QImage &image, QPointF fraction)
{
    return image.pixelColor(int(fraction.x() * (image.width() - 1)), int(fraction.y() * (image.height() - 1)));
}

// A themed window holding the stage and, beside it, an overlay sibling.
class StageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preferences file lies in a fresh temporary directory, so settings saved by one test
        // cannot reach another.
        model = std::make_unique<velmarine::core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        window.resize(900, 600);
        // Starts in the dark theme. The window is the parent and deletes the theme, so the fixture
        // keeps a plain pointer.
        theme = new velmarine::ui::AppTheme(true, {}, &window);
        theme->install(&window);
        new QVBoxLayout(&window);
        looks = std::make_shared<velmarine::core::PlainStageLooks>();
    }

    // Set stageSlots before calling this, because the stage reads them in its first refresh. The
    // window owns the returned stage.
    StagePreview *makeStage(std::shared_ptr<const velmarine::core::StageLooks> stageLooks)
    {
        auto *stage = new StagePreview(*model, std::move(stageLooks), &window);
        // A QPointer becomes null by itself when the window deletes the stage.
        captured = stage->captureBoundary();
        window.layout()->addWidget(stage);
        // The lambda reads the fixture's stageSlots at each change, so it uses their current value
        // and not a copy. With the stage as context, the connection ends when the stage is
        // destroyed.
        QObject::connect(model.get(), &velmarine::core::StudioModel::changed, stage,
                         [this, stage] { stage->refresh(stageSlots); });
        window.show();
        stage->refresh(stageSlots);
        QCoreApplication::processEvents();
        // Runs again once the pending show and layout events are delivered, so the stage is
        // refreshed at the size it really has in the window.
        stage->refresh(stageSlots);
        return stage;
    }

    QTemporaryDir dir;
    // Members are destroyed in reverse order: the window and the stage inside it go first, then
    // the model the stage refers to, then the directory with the model's file. Keep this order.
    std::unique_ptr<velmarine::core::StudioModel> model;
    QWidget window;
    velmarine::ui::AppTheme *theme = nullptr;
    std::shared_ptr<const velmarine::core::StageLooks> looks;
    // The capture boundary of the stage made last.
    QPointer<QWidget> captured;
    // By default slot 0 is the user's own and no slot has a video, so the first panel shows its
    // camera-off form.
    StageSlots stageSlots{[](int i) { return i == 0; }, [](int) { return nullptr; }};
};

TEST_F(StageFixture, ShowsTheVisibleCardsWithTheirFormsAndReportsTaps)
{
    // Choosing four first gives slot 3 a card of its own, so the check on panel 3 below proves
    // that it is hidden.
    model->stage().choosePanelCount(4);
    model->stage().setPanelCount(3);  // four cards, three shown
    SyntheticVideoSource guest({640, 360}, Qt::red, Qt::blue);
    stageSlots.videoViewForSlot = [&guest](int i) -> velmarine::core::VideoViewSource * {
        return i == 1 ? &guest : nullptr;
    };
    StagePreview *stage = makeStage(looks);
    StageCaptureBoundary *boundary = stage->captureBoundary();

    EXPECT_TRUE(boundary->panel(2)->isVisible());
    EXPECT_FALSE(boundary->panel(3)->isVisible());
    EXPECT_EQ(boundary->panel(2)->speaker()->id(), model->stage().speakers()[2].id());

    EXPECT_FALSE(boundary->panel(0)->showsWaiting());  // own panel, camera off
    EXPECT_FALSE(boundary->panel(1)->showsWaiting());  // a view, not occupied
    EXPECT_TRUE(boundary->panel(2)->showsWaiting());

    // Three panels: two on top, one across the bottom.
    const QRect top0 = boundary->panel(0)->geometry(), bottom = boundary->panel(2)->geometry();
    EXPECT_EQ(top0.top(), boundary->panel(1)->geometry().top());
    // The bottom panel spans both top panels and the gap between them, hence strictly more than
    // twice the width.
    EXPECT_GT(bottom.width(), 2 * top0.width());

    QSignalSpy taps(stage, &StagePreview::panelTapped);
    QTest::mouseClick(boundary->panel(2), Qt::LeftButton, {}, QPoint(20, 20));
    // Stops the test here if no tap came, since the next line reads the first entry.
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0][0].toInt(), 2);
}

TEST_F(StageFixture, CaptureHasTheShapeTheFrameColourAndNoOverlay)
{
    StagePreview *stage = makeStage(looks);
    // An overlay over the stage, as a sibling: it must never be recorded.
    auto *overlay = new QWidget(&window);
    // A plain widget paints no background by itself. Filled with pure green, it would show up in
    // any capture that took in the pixels above the stage.
    overlay->setAutoFillBackground(true);
    overlay->setPalette(QPalette(QColor(0, 255, 0)));
    overlay->setGeometry(stage->geometry());
    overlay->show();
    overlay->raise();

    for (const Ratio ratio : {Ratio::landscape16x9, Ratio::vertical9x16}) {
        model->stage().setAspectRatio(ratio);
        // Lets the layout settle in the new shape before the boundary's size is read.
        QCoreApplication::processEvents();
        const QSize boundary = stage->captureBoundary()->size();
        for (const int longSide : {640, 960, 1280, 1920}) {
            const QImage image = captureStage(captured, longSide);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
            EXPECT_EQ(std::max(image.width(), image.height()), longSide);
            // Exactly the stage's shape.
            EXPECT_EQ(image.width() * boundary.height(), image.height() * boundary.width()) << longSide;
            // Products are compared instead of quotients to avoid rounding: 1280 by 720 gives 1280
            // * 9 = 720 * 16 = 11520. All four lengths divide by 16, so the short side is always a
            // whole number.
            EXPECT_EQ(image.width() * (ratio == Ratio::landscape16x9 ? 9 : 16),
                      image.height() * (ratio == Ratio::landscape16x9 ? 16 : 9));
        }
        const QImage image = captureStage(captured, 1280);
        // The 3 px frame in the dark theme's colour at the border, between panels too.
        EXPECT_TRUE(near(pixelAt(image, {0.5, 0.0}), stage_style::kFrameDark))
            << pixelAt(image, {0.5, 0}).name().toStdString();
        EXPECT_TRUE(near(pixelAt(image, {0.0, 0.5}), stage_style::kFrameDark));
        // The rounded clip: the corner is empty, the glass border is not drawn.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        // Every seventh pixel both ways is enough to find an overlay covering the stage: about
        // 19,000 checks instead of 921,600 for a 1280 by 720 image.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                ASSERT_FALSE(near(image.pixelColor(x, y), QColor(0, 255, 0), 40)) << x << "," << y;
    }
}

TEST_F(StageFixture, CaptureWorksHiddenAndFollowsTheTheme)
{
    StagePreview *stage = makeStage(looks);
    window.hide();
    // No events are processed between the switch and the capture, so the light frame colour has to
    // be in effect at once.
    theme->jumpTo(false);
    const QImage image = captureStage(stage->captureBoundary(), 960);
    EXPECT_EQ(image.size(), QSize(960, 540));
    EXPECT_TRUE(near(pixelAt(image, {0.5, 0.0}), stage_style::kFrameLight));
    // Without a widget the result is a null image, not a crash.
    EXPECT_TRUE(captureStage(nullptr, 960).isNull());
}

TEST_F(StageFixture, KeptPicturesFollowTheModelOnScreenAndInCaptures)
{
    model->stage().setPanelCount(1);
    StagePreview *stage = makeStage(looks);
    const QImage before = captureStage(captured, 1280);
    stage->grab();  // the screen's own size in between
    // The grab draws the panels at another size. A picture kept from it must not be reused here,
    // or the two captures would differ.
    EXPECT_EQ(captureStage(captured, 1280), before);

    model->stage().setSpeaker(0, model->stage().speakers()[0].copyWith({.name = QStringLiteral("Zed Quist")}));
    // Emits the change that makeStage connected to the stage's refresh.
    model->stage().notify();
    stage->grab();
    const QImage after = captureStage(captured, 1280);
    EXPECT_NE(after, before);  // new initials on the avatar
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(StageFixture, VideoIsCoverFittedMirroredAndFilteredUnderTheBadge)
{
    model->stage().setPanelCount(1);
    // Set before the stage exists, so its first refresh picks this up and no notify is needed.
    model->stage().setSpeaker(0, model->stage().speakers()[0].copyWith({.speaking = false}));
    SyntheticVideoSource own({1280, 720}, Qt::red, Qt::blue, /*mirrored=*/true);
    stageSlots.videoViewForSlot = [&own](int) -> velmarine::core::VideoViewSource * { return &own; };
    // Filled in through this non-const pointer first, since the stage only gets a const one. The
    // matrix turns red (255, 0, 0) into black and leaves blue as it is.
    auto filtered = std::make_shared<TestStageLooks>();
    // Drops red entirely: shows that the filter reaches the video.
    filtered->filter = velmarine::core::ColorMatrix({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    makeStage(filtered);
    const QImage image = captureStage(captured, 1280);
    // Mirrored: the blue right half of the frame shows on the left.
    EXPECT_TRUE(near(pixelAt(image, {0.25, 0.6}), Qt::blue));
    // The red half, filtered to black.
    EXPECT_TRUE(near(pixelAt(image, {0.75, 0.6}), Qt::black));
    // The badge is drawn over the filter: its light fill keeps its red.
    bool badgeSeen = false;
    // Scans one row near the top of the right quarter, columns 960 to 1279. The video there has
    // lost its red to the filter, so a strong red can only come from something drawn after it.
    for (int x = image.width() * 3 / 4; x < image.width(); ++x)
        badgeSeen = badgeSeen || image.pixelColor(x, 25).red() > 200;
    EXPECT_TRUE(badgeSeen);
}

TEST_F(StageFixture, LowerThirdFollowsTheSwitchAndSpeakingChangesTheBorder)
{
    model->stage().setPanelCount(1);
    // A plate far wider than the panel, filling its box in green.
    class GreenPlate final : public velmarine::core::LowerThirdPainter
    {
    public:
        QSizeF size(const State &) const override { return {4000, 40}; }
        void paint(QPainter &p, const QRectF &box, const State &, const Behind &) const override
        {
            p.fillRect(box, Qt::green);
        }
    };
    GreenPlate plate;
    auto withPlate = std::make_shared<TestStageLooks>();
    withPlate->design = &plate;
    StagePreview *stage = makeStage(withPlate);
    const QSize size = stage->captureBoundary()->size();
    // Both pixels lie on one row: 3 px of frame, 12 px of margin and 2 px into the plate. Column
    // 20 is past the left inset of 3 + 12 = 15, while the right pixel, 11 px from the edge, falls
    // in the 16 px margin that the plate must leave free.
    auto greenAtBottomLeft = [&] {
        const QImage image = captureStage(captured, size.width());  // one image pixel per logical pixel
        // The plate is scaled down to the width left between 12 and 16 px.
        return near(image.pixelColor(20, image.height() - 3 - 12 - 2), Qt::green)
            && !near(image.pixelColor(image.width() - 3 - 8, image.height() - 3 - 12 - 2), Qt::green);
    };
    EXPECT_TRUE(greenAtBottomLeft());
    // Only the switch changes between the two checks, so the green seen before must have come from
    // the plate.
    model->stage().setSpeaker(0, model->stage().speakers()[0].copyWith({.showLowerThird = false}));
    model->stage().notify();
    EXPECT_FALSE(greenAtBottomLeft());

    model->stage().setSpeaker(0, model->stage().speakers()[0].copyWith({.speaking = true}));
    model->stage().notify();
    const QImage image = captureStage(captured, size.width());
    // Rows 0 to 2 belong to the 3 px frame, so row 3 is where the panel's own border begins.
    const QColor edge = image.pixelColor(image.width() / 2, 3);  // first pixel inside the frame
    // fromRgba keeps the alpha of the speaker's colour, which the QColor constructor would drop
    // and which the comparison includes.
    EXPECT_TRUE(near(edge, QColor::fromRgba(model->stage().speakers()[0].color()), 10)) << edge.name().toStdString();
}

}  // namespace
