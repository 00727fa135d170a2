/*
 * Stands in for a stage source, forwarding size, colour and image requests while timing each
 * render. The count, mean and longest time are read afterwards and cleared with reset between
 * measurements. The counters are plain integers without a lock, so rendering and reading belong on
 * one thread.
 */
#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cstdint>

#include "app/core/stage_frame_source.h"

namespace velmarine::bench {

// The stage as the recording takes it, timing each capture on the UI thread.
class TimedStageFrames final : public core::StageFrameSource
{
public:
    explicit TimedStageFrames(core::StageFrameSource *stage)
        : m_stage(stage)
    {
    }

    QSize logicalSize() const override { return m_stage ? m_stage->logicalSize() : QSize(); }
    QColor frameColor() const override { return m_stage ? m_stage->frameColor() : QColor(); }
    QImage render(int longSide) const override
    {
        // A vanished stage returns before the counters, so empty results do not lower the mean.
        if (!m_stage)
            return {};
        QElapsedTimer timer;
        timer.start();
        QImage image = m_stage->render(longSide);
        const std::int64_t ns = timer.nsecsElapsed();
        ++m_captures;
        m_totalNs += ns;
        m_longestNs = std::max(m_longestNs, ns);
        return image;
    }

    // Since the last reset.
    std::int64_t captures() const { return m_captures; }
    double meanMs() const { return m_captures ? double(m_totalNs) / double(m_captures) / 1e6 : 0.0; }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    void reset()
    {
        m_captures = 0;
        m_totalNs = 0;
        m_longestNs = 0;
    }

private:
    // QPointer turns null when the stage is destroyed, which is what the checks above rely on.
    QPointer<core::StageFrameSource> m_stage;
    mutable std::int64_t m_captures = 0;
    mutable std::int64_t m_totalNs = 0;
    mutable std::int64_t m_longestNs = 0;
};

}  // namespace velmarine::bench
