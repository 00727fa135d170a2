#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace velmarine::host {

// One RGBA picture as the app sends it: `width` x `height` pixels are encoded,
// rows are `stride` bytes apart (the sender's own row length). `owner` keeps
// the pixels alive and unchanged while the writer may still read them, which
// can be after appendVideo() returned.
struct RgbaPicture
{
    const std::uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t stride = 0;
    std::shared_ptr<const void> owner;
};

struct MediaWriterConfig
{
    QString path;
    int width = 0;   // even
    int height = 0;  // even
    int fps = 15;    // 1..60
    bool audio = false;
    int threads = 2;
};

// Why a writer could not start; each maps to one "writer" error of "start".
struct MediaWriterOpenFailure
{
    enum class Stage { createFile, videoInput, startWriting };
    Stage stage;
    QString description;  // empty when the library gave none
};

// Writes one MP4 file: an H.264 video input fed with RGBA pictures at 90 kHz
// times and an optional AAC input fed with mono 16-bit samples at 48 kHz.
// Used from one thread at a time (the recorder's queue).
class MediaWriter
{
public:
    static constexpr int kVideoTimeScale = 90000;
    static constexpr int kAudioRate = 48000;

    enum class Append { appended, dropped, failed };

    virtual ~MediaWriter() = default;

    // Creates the file, adds the inputs (audio only when the config asks and the
    // encoder accepts it) and starts writing.
    virtual std::optional<MediaWriterOpenFailure> open(const MediaWriterConfig &config) = 0;
    virtual bool hasAudioInput() const = 0;
    // True from a successful open until finish, cancel or a write failure.
    virtual bool isWriting() const = 0;
    // The timeline starts at time zero with the first picture.
    virtual void startSession() = 0;

    virtual bool isVideoReady() const = 0;
    // `dropped`: a picture it cannot read; `failed`: the encoder or the file
    // refused it (lastError() says why). A writer may encode a picture after it
    // was taken: a failure then shows later, as isWriting() turning false.
    virtual Append appendVideo(const RgbaPicture &picture, std::int64_t pts90k) = 0;

    virtual bool isAudioReady() const = 0;
    // Samples start at `ptsSamples` (48 kHz); a gap since the last call is silence.
    virtual bool appendAudio(std::span<const std::int16_t> samples, std::int64_t ptsSamples) = 0;

    // The writer's own error, empty when it has none.
    virtual QString lastError() const = 0;
    // The file stopped taking data because its disk is full.
    virtual bool outOfSpace() const = 0;
    // The file was removed while it was written (say with its folder) and was
    // put back at its path with everything written.
    virtual bool fileRestored() const = 0;

    struct FinishOutcome
    {
        bool completed = false;
        QString error;  // when not completed
    };
    enum class Layout {
        regular,     // rewritten with its index at the front: every player and editor opens it
        fragmented,  // left as written, which is quick: for a computer about to sleep
    };
    // Drains the encoders and closes the file. A file whose writing failed is
    // closed as it stands, cut back to its last whole fragment.
    virtual FinishOutcome finish(Layout layout) = 0;
    // Stops writing and closes the file without finishing it.
    virtual void cancel() = 0;

    // Average bit rate for a recording: w*h*fps*0.14 within 2.5..24 Mb/s.
    static std::int64_t videoBitRate(std::int64_t width, std::int64_t height, std::int64_t fps);
};

using MediaWriterFactory = std::function<std::unique_ptr<MediaWriter>()>;

}  // namespace velmarine::host
