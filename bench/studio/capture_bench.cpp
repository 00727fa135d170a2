// Milliseconds per captureStage with four panels showing 1280x720 frames, at
// the recording sizes, with the identity colour filter and with a full matrix;
// "new frames" rows hand every panel a new frame before each capture, as a
// recording of live cameras does:
//   bench/studio/capture_bench [ROUNDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/studio/stage/stage_capture.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/theme/app_theme.h"
#include "tests/app/studio/stage/test_stage_looks.h"

using namespace velmarine::studio;

namespace {

// Camera-like frames in the engine renderer's format: a gradient with some
// detail, so scaling does real work. A new frame is a new image written just
// before it is shown, as the renderer converts each one when it is asked for.
class CameraSource final : public velmarine::core::VideoViewSource
{
public:
    explicit CameraSource(int seed)
        : m_frames{frame(seed, 0), frame(seed, 1)}
        , m_shown(m_frames[0])
    {
    }
    QImage currentFrame() const override { return m_shown; }
    bool mirrored() const override { return false; }
    void nextFrame()
    {
        m_phase = 1 - m_phase;
        m_shown = m_frames[m_phase].copy();
        emit frameChanged();
    }

private:
    static QImage frame(int seed, int phase)
    {
        QImage image(1280, 720, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 1280, 720);
        g.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 160, 200));
        g.setColorAt(1, QColor::fromHsv((seed * 70 + 120) % 360, 200, 90));
        p.fillRect(image.rect(), g);
        p.setPen(Qt::white);
        for (int x = phase * 11; x < 1280; x += 37)
            p.drawLine(x, 0, 1280 - x, 720);
        return image;
    }

    std::array<QImage, 2> m_frames;
    QImage m_shown;
    int m_phase = 0;
};

struct Figures
{
    double median = 0;
    double fastest = 0;
};

// Per-capture wall times; the machine is shared, so the median and the fastest
// run say more than the mean.
Figures msPerCapture(const QWidget *boundary, int longSide, int rounds, const std::function<void()> &beforeCapture)
{
    captureStage(boundary, longSide);  // warm-up: buffers and glyph caches
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        beforeCapture();
        QElapsedTimer timer;
        timer.start();
        const QImage image = captureStage(boundary, longSide);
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
    velmarine::core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    model.stage().choosePanelCount(4);

    std::array<std::unique_ptr<CameraSource>, 4> sources;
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
        for (int i = 0; i < 4; ++i)
            sources[i] = std::make_unique<CameraSource>(i);
        QWidget window;
        velmarine::ui::AppTheme theme(true, {}, &window);
        theme.install(&window);
        auto looks = std::make_shared<TestStageLooks>();
        if (filtered)
            looks->filter = beautyMatrix();
        auto *stage = new StagePreview(model, looks, &window);
        const QWidget *boundary = stage->captureBoundary();
        stage->setGeometry(0, 0, 1040, stage->heightForWidth(1040));
        stage->refresh(*row.panels);
        std::printf("%-34s", row.name);
        for (const int longSide : {640, 960, 1280, 1920}) {
            const Figures f = msPerCapture(boundary, longSide, rounds, [&sources, &row] {
                if (row.newFrames) {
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
