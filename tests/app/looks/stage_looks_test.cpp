// The looks on the stage: every live panel shows its speaker's plate in the
// chosen design, drawn over the filtered picture and never filtered itself,
// shrunk to fit its panel, frosting the picture where its design says so.
#include "app/looks/lower_thirds/lower_third_overlay.h"
#include "tests/app/looks/looks_stage_fixture.h"

using namespace velmarine;
using velmarine::testing::colourDistance;
using Id = looks::LowerThirdTemplateId;

namespace {

// A fixed frame: flat grey, or fine vertical stripes.
class StillVideo final : public core::VideoViewSource
{
public:
    explicit StillVideo(bool stripes)
        : m_frame(1280, 720, QImage::Format_ARGB32_Premultiplied)
    {
        for (int y = 0; y < m_frame.height(); ++y)
            for (int x = 0; x < m_frame.width(); ++x)
                m_frame.setPixel(x, y, !stripes ? qRgb(100, 100, 100) : (x / 3) % 2 ? 0xFFFFFFFF : 0xFF000000);
    }
    QImage currentFrame() const override { return m_frame; }
    bool mirrored() const override { return false; }

private:
    QImage m_frame;
};

class StageLooksTest : public velmarine::testing::LooksStageFixture
{
protected:
    void name(int panel, const QString &name, const QString &title, bool shown = true)
    {
        model->stage().setSpeaker(
            panel, model->stage().speakers()[panel].copyWith({.name = name, .title = title, .showLowerThird = shown}));
        stage->refresh(stageSlots);
    }

    // Where the plate of the single panel lies in a capture.
    QRectF plateIn(const QImage &image, Id id, const QString &who, const QString &title) const
    {
        const looks::LowerThirdOverlay overlay({who, title, core::speakerInitials(who), true},
                                               looks::lowerThirdTemplateFor(id), false);
        const double bottom = image.height() - 3 - 12;
        return QRectF(QPointF(3 + 12, bottom - overlay.size().height()), overlay.size());
    }
};

TEST_F(StageLooksTest, LiveVideoShowsThePlateOverTheFilterUnfiltered)
{
    StillVideo grey(false);
    showStage(1, [&grey](int) { return &grey; });
    stageLooks->model().selectLowerThirdTemplate(looks::lowerThirdTemplateFor(Id::classicBroadcast));
    name(0, QStringLiteral("Maya Lin"), QStringLiteral("Host"));
    const QColor accent = QColor::fromRgba(looks::lowerThirdTemplateFor(Id::classicBroadcast).accent);

    const QImage plain = capture();
    const QRectF plate = plateIn(plain, Id::classicBroadcast, QStringLiteral("Maya Lin"), QStringLiteral("Host"));
    const QPointF nameBox = plate.topLeft() + QPointF(5, 8);
    const QPointF content(plain.width() / 2.0, plain.height() / 3.0);
    EXPECT_LT(colourDistance(plain.pixelColor(nameBox.toPoint()), accent), 3);
    EXPECT_LT(colourDistance(plain.pixelColor(content.toPoint()), QColor(100, 100, 100)), 3);

    // Contrast 1.5: the picture darkens (100 -> 86), the plate keeps its colour.
    stageLooks->model().updateLook({.contrast = 1.5});
    const QImage contrasted = capture();
    EXPECT_LT(colourDistance(contrasted.pixelColor(content.toPoint()), QColor(86, 86, 86)), 2);
    EXPECT_LT(colourDistance(contrasted.pixelColor(nameBox.toPoint()), accent), 3);

    // The speaker's own switch takes it away.
    name(0, QStringLiteral("Maya Lin"), QStringLiteral("Host"), false);
    EXPECT_GT(colourDistance(capture().pixelColor(nameBox.toPoint()), accent), 40);
}

TEST_F(StageLooksTest, ALongNameShrinksThePlateInsideItsPanel)
{
    StillVideo grey(false);
    showStage(2, [&grey](int) { return &grey; });
    stageLooks->model().selectLowerThirdTemplate(looks::lowerThirdTemplateFor(Id::classicBroadcast));
    name(0, QStringLiteral("Maya Lin"), QStringLiteral("Host"), false);
    name(1, QStringLiteral("Sam"), QString(), false);
    const QImage without = capture();
    name(0, QString(120, QLatin1Char('W')), QStringLiteral("Host"));
    const QImage with = capture();

    // Changes only in panel 0, and there no nearer than 16 px to its right edge.
    const int panelRight = (with.width() - 3 - 3 - 3) / 2 + 3;
    int rightmost = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                rightmost = std::max(rightmost, x);
    ASSERT_GT(rightmost, 0);
    EXPECT_LE(rightmost, panelRight - 15);
    EXPECT_GT(rightmost, panelRight - 16 - 4);  // scaled to the room, not smaller
}

TEST_F(StageLooksTest, FrostedPlatesBlurTheFilteredPictureBehindThem)
{
    StillVideo stripes(true);
    showStage(1, [&stripes](int) { return &stripes; });
    stageLooks->model().selectLowerThirdTemplate(looks::lowerThirdTemplateFor(Id::neonGlass));
    name(0, QStringLiteral("Maya Lin"), QString());
    const QImage image = capture();
    const QRectF plate = plateIn(image, Id::neonGlass, QStringLiteral("Maya Lin"), QString());
    // Largest step between neighbouring pixels along a row.
    const auto ripple = [&image](int y, int from, int to) {
        int most = 0;
        for (int x = from; x < to; ++x)
            most = std::max(most, std::abs(image.pixelColor(x, y).red() - image.pixelColor(x + 1, y).red()));
        return most;
    };
    const int y = int(plate.center().y());
    EXPECT_GT(ripple(y, int(plate.right()) + 30, int(plate.right()) + 60), 100);
    // Left of the glowing dot, inside the glass.
    EXPECT_LT(ripple(y, int(plate.left()) + 3, int(plate.left()) + 13), 12);
}

}  // namespace
