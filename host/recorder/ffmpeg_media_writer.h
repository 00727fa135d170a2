#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host/recorder/ffmpeg_ptr.h"
#include "host/recorder/media_writer.h"

namespace velmarine::util {
class SerialQueue;
}

struct AVStream;

namespace velmarine::host {

class RecordingFile;
class RgbaToYuvConverter;

// The MP4 writer on FFmpeg: libx264 (High, no B-frames, key frame every 2 x fps,
// average bit rate) and the native AAC encoder (mono 48 kHz, 128 kb/s). While
// recording the file is a fragmented MP4 with 1 s fragments flushed as they are
// written, so a killed process leaves all but about its last second readable;
// a regular finish rewrites it as an MP4 with its index at the front.
// Pictures are converted and encoded on a thread of the writer's own: the
// conversion alone takes 7 ms of a core at 720p and x264 now and then holds its
// caller longer, which on the caller's thread (the recorder's queue) would hold
// up the answer to each frame and, through the frames the app keeps in
// flight, the capture of the next ones.
class FfmpegMediaWriter final : public MediaWriter
{
public:
    FfmpegMediaWriter();
    ~FfmpegMediaWriter() override;

    std::optional<MediaWriterOpenFailure> open(const MediaWriterConfig &config) override;
    bool hasAudioInput() const override { return m_audio != nullptr; }
    bool isWriting() const override { return m_writing; }
    void startSession() override { }
    bool isVideoReady() const override { return m_writing; }
    Append appendVideo(const RgbaPicture &picture, std::int64_t pts90k) override;
    bool isAudioReady() const override { return m_writing && m_audio; }
    bool appendAudio(std::span<const std::int16_t> samples, std::int64_t ptsSamples) override;
    QString lastError() const override;
    bool outOfSpace() const override;
    bool fileRestored() const override;
    FinishOutcome finish(Layout layout) override;
    void cancel() override;

    // x264 speed for a picture rate: veryfast up to 720p30, ultrafast above.
    static const char *presetFor(int width, int height, int fps);

private:
    // Pictures that may wait for the encoder before the caller waits in turn.
    static constexpr int kPicturesAhead = 4;

    bool openAudio();
    // Sends one frame (or the end, with none) and writes what comes out.
    bool encode(AVCodecContext *codec, const AVFrame *frame, AVPacket *packet, const QString &failure,
                const std::function<bool(AVPacket *)> &write);
    bool encodeVideo(const AVFrame *frame);
    // On the encoder's thread: converts and encodes one picture.
    void encodeWaiting(const RgbaPicture &picture, std::int64_t pts90k);
    // Encodes what waits and the encoder's own backlog; false on a failure.
    bool drainVideo();
    // Room for one more waiting picture: waits for it while the writer writes;
    // false once it has failed.
    bool takeRoom();
    void giveBackRoom();
    bool encodeAudioFrames(bool flush);
    bool encodeAudio(const AVFrame *frame);
    bool writeVideoPacket(AVPacket *packet);
    bool writePacket(AVPacket *packet, const AVCodecContext *codec, AVStream *stream);
    bool failWith(const QString &what, int status);
    // The one cleanup path: releases everything the file and its encoders hold.
    void close();

    MediaWriterConfig m_config;
    // The file under its io context under the format: freed in the reverse order.
    std::unique_ptr<RecordingFile> m_file;
    IoContextPtr m_io;
    OutputFormatPtr m_format;
    CodecContextPtr m_video;
    CodecContextPtr m_audio;
    AVStream *m_videoStream = nullptr;  // owned by m_format
    AVStream *m_audioStream = nullptr;  // owned by m_format
    FramePtr m_videoFrame;              // the encoder's thread
    int m_picturesWaiting = 0;          // under m_waitingMutex
    std::mutex m_waitingMutex;
    std::condition_variable m_roomFreed;
    FramePtr m_audioFrame;
    PacketPtr m_videoPacket;  // the encoder's thread
    PacketPtr m_audioPacket;  // the caller's thread
    // Held back until the next one arrives, which gives its exact duration.
    PacketPtr m_pendingVideo;
    bool m_hasPendingVideo = false;
    std::unique_ptr<RgbaToYuvConverter> m_converter;  // the encoder's thread, but for accepts()
    std::vector<float> m_audioQueue;                  // samples not yet in a full encoder frame
    std::int64_t m_audioQueueStart = 0;               // 48 kHz time of m_audioQueue[0]
    std::atomic<bool> m_writing = false;
    mutable std::mutex m_errorMutex;
    QString m_error;  // under m_errorMutex
    // Video packets come from the encoder's thread, sound from the caller's:
    // one writes into the file at a time.
    mutable std::mutex m_muxMutex;
    // What the file said before it was closed.
    bool m_outOfSpace = false;
    bool m_restored = false;
    // Last: stopped and joined first, before anything its tasks use goes.
    std::unique_ptr<util::SerialQueue> m_videoEncoder;
};

}  // namespace velmarine::host
