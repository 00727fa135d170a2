// Milliseconds per captureStage with four panels showing 1280x720 frames, at
// the recording sizes, with the identity colour filter and with a full matrix;
// "new frames" rows hand every panel a new frame before each capture, as a
// recording of live cameras does:
//   bench/studio/capture_bench [ROUNDS]
#include <QApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>

#include "app/core/studio_model.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/theme/app_theme.h"
#include "bench/studio/bench_camera_source.h"
#include "bench/studio/timed_capture.h"
#include "tests/app/studio/stage/test_stage_looks.h"

using namespace velmarine::studio;
using velmarine::bench::BenchCameraSource;

int main(int argc, char **argv)
{
    // QApplication chooses its platform plugin while it is constructed, so this has to come first.
    // The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number; the lower bound then makes it one round, because
    // the median needs at least one time.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    velmarine::core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    model.stage().choosePanelCount(4);

    std::array<std::unique_ptr<BenchCameraSource>, 4> sources;
    // The lambdas hold the array by reference and look up the source when called, so they keep
    // working after the sources are replaced for the next row.
    const StageSlots withVideo{[](int) { return true; },
                               [&sources](int i) -> velmarine::core::VideoViewSource * { return sources[i].get(); }};
    const StageSlots withoutVideo{[](int) { return true; },
                                  [](int) -> velmarine::core::VideoViewSource * { return nullptr; }};
    // The host on camera, three panels inviting guests.
    const StageSlots hostAlone{
        [](int i) { return i == 0; },
        [&sources](int i) -> velmarine::core::VideoViewSource * { return i == 0 ? sources[0].get() : nullptr; }};

    std::printf("captureStage, 4 panels of 1280x720 frames, %d rounds each\n", rounds);
    std::printf("ms per capture, median (fastest)\n");
    std::printf("%-34s %14s %14s %14s %14s\n", "panels / colour filter", "640", "960", "1280", "1920");
    struct Row
    {
        const char *name;
        const StageSlots *panels;
        bool filtered;
        bool newFrames;
    };
    for (const Row row :
         {Row{"video / identity", &withVideo, false, false}, Row{"video / full matrix", &withVideo, true, false},
          Row{"new frames / identity", &withVideo, false, true},
          Row{"new frames / full matrix", &withVideo, true, true},
          Row{"new frames, 3 waiting / identity", &hostAlone, false, true},
          Row{"background and avatar / identity", &withoutVideo, false, false}}) {
        const bool filtered = row.filtered;
        // New sources start each row from the same first frames, seeds 0 to 3. The previous row's
        // window and stage were destroyed at the end of its loop pass, before these assignments
        // delete the sources that stage was given.
        for (int i = 0; i < 4; ++i)
            sources[i] = std::make_unique<BenchCameraSource>(i);
        QWidget window;
        velmarine::ui::AppTheme theme(true, {}, &window);
        theme.install(&window);
        auto looks = std::make_shared<TestStageLooks>();
        if (filtered)
            looks->filter = beautyMatrix();
        auto *stage = new StagePreview(model, looks, &window);
        const QWidget *boundary = stage->captureBoundary();
        // A fixed width with the height the stage asks for keeps the layout comparable between
        // rows; the size reached is printed at the end of the row.
        stage->setGeometry(0, 0, 1040, stage->heightForWidth(1040));
        stage->refresh(*row.panels);
        std::printf("%-34s", row.name);
        for (const int longSide : {640, 960, 1280, 1920}) {
            // The callback runs before the timer starts, so copying the new frames is left out of
            // the figures, while work the capture does on those frames is counted.
            const auto f = velmarine::bench::msPerCapture(boundary, longSide, rounds, [&sources, &row] {
                if (row.newFrames) {
                    // This advances the four sources even in the row with three waiting panels,
                    // where just source 0 is handed to the stage.
                    for (auto &source : sources)
                        source->nextFrame();
                }
            });
            std::printf(" %6.2f (%5.2f)", f.median, f.fastest);
        }
        std::printf("   stage %dx%d\n", boundary->width(), boundary->height());
    }
    return 0;
}
