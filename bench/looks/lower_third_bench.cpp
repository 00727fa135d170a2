// Milliseconds per stage capture at 1280x720 with four live panels, each with a
// new camera frame before every capture (as in a recording), for the plain look
// and for each drawn lower-third design with the beauty filter on. Frosted
// designs blur the picture behind their plates again for every new frame:
//   bench/looks/lower_third_bench [ROUNDS]
#include <QApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>

#include "app/core/plain_stage_looks.h"
#include "app/core/studio_model.h"
#include "app/looks/lower_thirds/lower_third_designs.h"
#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/looks/studio_looks.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/theme/app_theme.h"
#include "bench/studio/bench_camera_source.h"
#include "bench/studio/timed_capture.h"

using namespace velmarine;

// Builds one shared StudioModel and four synthetic cameras, then has a local lambda lay out a
// fresh window and stage for each look and print its capture time. The lower-third flag lives in
// the shared model, so it must be switched off or on before the runs that depend on it. Window,
// theme and stage last for one run, while the model and the cameras outlive them all.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first;
    // offscreen lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max lifts that and negative values to 1
    // round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    model.stage().choosePanelCount(4);
    for (int i = 0; i < 4; ++i) {
        model.stage().setSpeaker(i,
                                 model.stage().speakers()[i].copyWith({.name = QStringLiteral("Speaker %1").arg(i + 1),
                                                                       .title = QStringLiteral("Guest from afar")}));
    }
    std::array<std::unique_ptr<bench::BenchCameraSource>, 4> sources;
    for (int i = 0; i < 4; ++i)
        sources[i] = std::make_unique<bench::BenchCameraSource>(i);
    // The slots lend raw pointers; the sources array keeps ownership and must outlive each stage
    // refreshed with them.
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
        const auto f = bench::msPerCapture(stage->captureBoundary(), 1280, rounds, [&sources] {
            for (auto &source : sources)
                source->nextFrame();
        });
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
        // A fresh StudioLooks per design gets exactly one toggle; toggling a shared one would flip
        // the filter back at every second design.
        auto stageLooks = std::make_shared<looks::StudioLooks>();
        stageLooks->model().toggleBeauty();
        stageLooks->model().selectLowerThirdTemplate(record);
        // The temporary string lives until run returns, so the pointer from qPrintable stays valid
        // for the printf inside it.
        run(qPrintable(QStringLiteral("beauty + ") + record.name), stageLooks);
    }
    return 0;
}
