/*
 * Measures repeated stage captures one by one and reduces them to two figures.
 */
#include "bench/studio/timed_capture.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <vector>

#include "app/studio/stage/stage_capture.h"

namespace velmarine::bench {

CaptureFigures msPerCapture(const QWidget *boundary, int longSide, int rounds,
                            const std::function<void()> &beforeCapture)
{
    studio::captureStage(boundary, longSide);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        beforeCapture();
        QElapsedTimer timer;
        timer.start();
        const QImage image = studio::captureStage(boundary, longSide);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (image.isNull())
            return {-1, -1};
    }
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper of the two middle values: 60 rounds give index 30,
    // the 31st time. `rounds` must be at least 1.
    return {times[times.size() / 2], times.front()};
}

}  // namespace velmarine::bench
