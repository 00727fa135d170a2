#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <QCoroTask>

#include <cstdint>
#include <memory>

#include "platform/platform_export.h"

namespace velmarine::rtc {

class MediaStream;
class MediaStreamTrack;

// Shows the first video track of a stream: keeps its latest frame for the
// stage to paint and counts the frames it received. Local and remote streams
// alike; a disabled track shows black frames.
class VELMARINE_PLATFORM_EXPORT VideoRenderer : public QObject
{
    Q_OBJECT
public:
    explicit VideoRenderer(QObject *parent = nullptr);
    ~VideoRenderer() override;

    QCoro::Task<> initialize();
    // Null shows nothing (and drops the last frame).
    void setSrcObject(std::shared_ptr<MediaStream> stream);
    std::shared_ptr<MediaStream> srcObject() const { return m_stream; }

    // The latest frame as RGB (Format_RGB32), converted when asked; a null
    // image before the first frame or without a stream.
    QImage currentFrame();
    QSize videoSize() const;
    // Frames received since the stream was set.
    std::uint64_t framesReceived() const;

    // Shows nothing and lets go of everything; the renderer can be dropped after it.
    QCoro::Task<> dispose();

signals:
    // A new frame arrived; posted at most once until currentFrame() is read
    // or the event loop ran, so a slow painter is never flooded.
    void frameChanged();

private:
    struct Shared;
    struct Conversion;
    void detach();

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<MediaStream> m_stream;
    std::shared_ptr<MediaStreamTrack> m_track;
    std::uint64_t m_sinkId = 0;
    std::unique_ptr<Conversion> m_conversion;
    QImage m_image;
    std::uint64_t m_imageSerial = 0;
};

}  // namespace velmarine::rtc
