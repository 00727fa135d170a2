#pragma once

#include <gst/gst.h>

#include <QString>

#include <QCoroTask>

#include <memory>
#include <vector>

#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/media_constraints.h"
#include "platform/rtc/pending_result.h"

namespace velmarine::rtc {

class GstBusWatch;
class MediaStream;
class RtcEngine;
class TrackSource;

// One getUserMedia capture: a camera and/or a microphone (or their synthetic
// stand-ins) in one pipeline, each ending in an appsink whose buffers feed a
// track. Released when its stream is disposed or its last track stops.
class CapturePipeline : public std::enable_shared_from_this<CapturePipeline>
{
public:
    struct Input
    {
        ElementPtr element;  // the source element; null when this kind is not wanted
        QString label;
    };

    // Starts the pipeline and completes once every input delivered its first
    // buffer; fails with the library's error when a device cannot be opened.
    static QCoro::Task<std::shared_ptr<MediaStream>> open(RtcEngine &engine, MediaConstraints constraints, Input video,
                                                          Input audio);

    explicit CapturePipeline(RtcEngine &engine);
    ~CapturePipeline();

    // Tears the pipeline down off the UI thread; completes when it is gone.
    QCoro::Task<> close();
    // Called when one of its tracks stops: the last one releases the devices.
    void trackStopped();

private:
    struct Branch;
    bool build(const MediaConstraints &constraints, Input &video, Input &audio, QString &error);
    bool addBranch(Input &input, const QString &tail, TrackSource *source, QString &error);
    void onFirstBuffer();
    void onBusError(const QString &message);
    void shutdown();

    RtcEngine &m_engine;
    GstElement *m_pipeline = nullptr;
    std::unique_ptr<GstBusWatch> m_watch;
    std::shared_ptr<TrackSource> m_videoSource;
    std::shared_ptr<TrackSource> m_audioSource;
    int m_inputs = 0;
    int m_started = 0;
    int m_liveTracks = 0;
    std::shared_ptr<PendingResult<Done>> m_startResult = std::make_shared<PendingResult<Done>>();
    bool m_closing = false;
    bool m_closed = false;
    std::vector<std::shared_ptr<PendingResult<Done>>> m_closeWaiters;
};

}  // namespace velmarine::rtc
