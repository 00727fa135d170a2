#pragma once

#include <QWidget>

#include <functional>

namespace velmarine::bench {

struct CaptureFigures
{
    double median = 0;
    double fastest = 0;
};

// Milliseconds per stage capture at `longSide`, after one warm-up capture
// (buffers, glyph caches, plates). The machine is shared, so the median and the
// fastest run say more than the mean; both are -1 when a capture fails.
CaptureFigures msPerCapture(const QWidget *boundary, int longSide, int rounds,
                            const std::function<void()> &beforeCapture);

}  // namespace velmarine::bench
