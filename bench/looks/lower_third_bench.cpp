// Milliseconds per stage capture at 1280x720 with four live panels, each with a
// new camera frame before every capture (as in a recording), for the plain look
// and for each drawn lower-third design with the beauty filter on. Frosted
// designs blur the picture behind their plates again for every new frame:
//   bench/looks/lower_third_bench [ROUNDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/core/plain_stage_looks.h"
#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/looks/lower_thirds/lower_third_designs.h"
#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/looks/studio_looks.h"
#include "app/studio/stage/stage_capture.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/theme/app_theme.h"

using namespace velmarine;

namespace {

// A camera-like frame with detail; every nextFrame() is a new image.
class CameraSource final : public core::VideoViewSource
{
public:
    explicit CameraSource(int seed)
        : m_frame(1280, 720, QImage::Format_RGB32)
    {
        QPainter p(&m_frame);
        QLinearGradient g(0, 0, 1280, 720);
        g.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 160, 200));
        g.setColorAt(1, QColor::fromHsv((seed * 70 + 120) % 360, 200, 90));
        p.fillRect(m_frame.rect(), g);
        p.setPen(Qt::white);
        for (int x = 0; x < 1280; x += 37)
            p.drawLine(x, 0, 1280 - x, 720);
        m_shown = m_frame;
    }
    QImage currentFrame() const override { return m_shown; }
    bool mirrored() const override { return false; }
    void nextFrame()
    {
        m_shown = m_frame.copy();
        emit frameChanged();
    }

private:
    QImage m_frame;
    QImage m_shown;
};

struct Figures
{
    double median = 0;
    double fastest = 0;
};

Figures msPerCapture(const QWidget *boundary, int rounds, std::array<std::unique_ptr<CameraSource>, 4> &sources)
{
    studio::captureStage(boundary, 1280);  // warm-up: plates built, glyphs cached
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        for (auto &source : sources)
            source->nextFrame();
        QElapsedTimer timer;
        timer.start();
        const QImage image = studio::captureStage(boundary, 1280);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (image.isNull())
            return {-1, -1};
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    model.stage().choosePanelCount(4);
    for (int i = 0; i < 4; ++i) {
        model.stage().setSpeaker(i,
                                 model.stage().speakers()[i].copyWith({.name = QStringLiteral("Speaker %1").arg(i + 1),
                                                                       .title = QStringLiteral("Guest from afar")}));
    }
    std::array<std::unique_ptr<CameraSource>, 4> sources;
    for (int i = 0; i < 4; ++i)
        sources[i] = std::make_unique<CameraSource>(i);
    const studio::StageSlots stageSlots{[](int) { return true; },
                                        [&sources](int i) -> core::VideoViewSource * { return sources[i].get(); }};

    std::printf("captureStage at 1280x720, 4 live panels with new frames, %d rounds each\n", rounds);
    std::printf("%-34s %16s\n", "look", "ms median (fastest)");
    const auto run = [&](const char *name, std::shared_ptr<const core::StageLooks> stageLooks) {
        QWidget window;
        ui::AppTheme theme(true, {}, &window);
        theme.install(&window);
        auto *stage = new studio::StagePreview(model, std::move(stageLooks), &window);
        stage->setGeometry(0, 0, 1040, stage->heightForWidth(1040));
        stage->refresh(stageSlots);
        const Figures f = msPerCapture(stage->captureBoundary(), rounds, sources);
        std::printf("%-34s %8.2f (%5.2f)\n", name, f.median, f.fastest);
    };
    run("plain, no plates", std::make_shared<core::PlainStageLooks>());
    const auto plates = [&model](bool shown) {
        for (int i = 0; i < 4; ++i)
            model.stage().setSpeaker(i, model.stage().speakers()[i].copyWith({.showLowerThird = shown}));
    };
    auto beauty = std::make_shared<looks::StudioLooks>();
    beauty->model().toggleBeauty();
    plates(false);
    run("beauty, no plates", beauty);
    plates(true);
    for (const looks::LowerThirdTemplate &record : looks::lowerThirdTemplates()) {
        if (!looks::lowerThirdDesign(record.id))
            continue;
        auto stageLooks = std::make_shared<looks::StudioLooks>();
        stageLooks->model().toggleBeauty();
        stageLooks->model().selectLowerThirdTemplate(record);
        run(qPrintable(QStringLiteral("beauty + ") + record.name), stageLooks);
    }
    return 0;
}
