// Figures of the MP4 writer with RGBA input: the highest frame rate it reaches,
// and the CPU it uses when fed in real time at 24 fps, at 720p and 1080p with 1
// and 2 encoder threads. Prints figures; fails on nothing.
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "host/recorder/ffmpeg_media_writer.h"
#include "host/recorder/ffmpeg_ptr.h"
#include "host/recorder/rgba_to_yuv_converter.h"

using namespace velmarine::host;

namespace {

// Pictures are drawn and copied before any clock starts, then the same set goes through a writer
// twice: flatOut pushes frames as fast as they are taken, and realTime waits for each frame's due
// time. Both append a frame's worth of silence after each picture, so audio encoding is part of
// every figure. The RGBA conversion is timed separately, without a writer. main goes through
// content, size and thread count, and reuses one picture set for both thread counts so that they
// encode identical input.
constexpr int kFrames = 240;  // 10 s at 24 fps

// Adds user and system time of all threads in the process, so the encoder's worker threads are
// included.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A stage-like picture: gradient panels with a moving bar, optionally with
// per-pixel noise (the worst case for the encoder).
class Pictures
{
public:
    Pictures(int width, int height, bool noisy)
        : m_width(width)
        , m_height(height)
        , m_noisy(noisy)
    {
        m_bytes.resize(static_cast<std::size_t>(width) * height * 4);
    }

    // Fresh noise in every picture: nothing for motion search to find.
    const std::uint8_t *frame(int index)
    {
        // The bar moves 9 pixels per picture and wraps at the width: picture 23 has it at 207.
        const int bar = (index * 9) % m_width;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                std::uint8_t *p = &m_bytes[(static_cast<std::size_t>(y) * m_width + x) * 4];
                // The remainder is 0 to 16, so the noise runs from -8 to 8.
                const int n = m_noisy ? static_cast<int>(m_random() % 17) - 8 : 0;
                const bool onBar = x > bar && x < bar + 80;
                // Clamping matters at the left edge, where the gradient is 0 and noise could take
                // it to -8, which would wrap to 248 in a byte.
                p[0] = clamp((onBar ? 230 : x * 200 / m_width) + n);
                p[1] = clamp(y * 180 / m_height + 30 + n);
                p[2] = clamp((onBar ? 40 : 160) + n);
                p[3] = 255;
            }
        }
        // Points into the one internal buffer, which the next call overwrites; callers that keep a
        // picture must copy it.
        return m_bytes.data();
    }

private:
    static std::uint8_t clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

    int m_width;
    int m_height;
    bool m_noisy;
    // The fixed seed gives the same noise in every run of the bench, while the generator moves on
    // from picture to picture.
    std::mt19937 m_random{7};
    std::vector<std::uint8_t> m_bytes;
};

// One measured case. It is filled by position, so the order of the fields matters to main.
struct Config
{
    int width;
    int height;
    int threads;
    bool noisy;
};

MediaWriterConfig writerConfig(const Config &c, const QString &path)
{
    MediaWriterConfig config;
    config.path = path;
    config.width = c.width;
    config.height = c.height;
    config.fps = 24;
    config.audio = true;
    config.threads = c.threads;
    return config;
}

// Prepares the pictures first, so only the writer is timed; they repeat every second.
std::vector<std::vector<std::uint8_t>> preparePictures(const Config &c, int count)
{
    Pictures pictures(c.width, c.height, c.noisy);
    std::vector<std::vector<std::uint8_t>> out;
    const std::size_t size = static_cast<std::size_t>(c.width) * c.height * 4;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t *frame = pictures.frame(i);
        // Copies the picture out of the shared buffer. At 1920x1080 each copy takes 8294400 bytes,
        // so 24 of them need about 199 MB.
        out.emplace_back(frame, frame + size);
    }
    return out;
}

// 2000 samples are one frame's share of 48 kHz sound at 24 fps, so frame 3 starts at sample 6000
// and the track has no gaps.
void feedAudio(FfmpegMediaWriter &writer, int frameIndex)
{
    static const std::vector<std::int16_t> silence(2000, 0);
    writer.appendAudio(silence, static_cast<std::int64_t>(frameIndex) * 2000);
}

void flatOut(const Config &c, const QString &path, const std::vector<std::vector<std::uint8_t>> &pictures)
{
    FfmpegMediaWriter writer;
    if (writer.open(writerConfig(c, path))) {
        std::printf("open failed\n");
        return;
    }
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < kFrames; ++i) {
        const auto &picture = pictures[static_cast<std::size_t>(i) % pictures.size()];
        // Each frame advances the time by 3750 units, and 24 of them make 90000 per second. The
        // last field of the picture is its row length in bytes, 4 per pixel.
        writer.appendVideo({picture.data(), c.width, c.height, std::int64_t{c.width} * 4}, std::int64_t{i} * 3750);
        feedAudio(writer, i);
    }
    // Finished before the clocks are read, so frames still held by the encoder count towards the
    // rate.
    writer.finish(MediaWriter::Layout::regular);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    // CPU seconds per frame times 24 gives cores: 2.4 s over 240 frames is 10 ms each, or 0.24
    // cores.
    std::printf("  flat out:  %6.1f fps, %5.1f ms CPU per frame (%.2f cores at 24 fps)\n", kFrames / seconds,
                cpu * 1000 / kFrames, cpu / kFrames * 24);
}

void realTime(const Config &c, const QString &path, const std::vector<std::vector<std::uint8_t>> &pictures)
{
    FfmpegMediaWriter writer;
    if (writer.open(writerConfig(c, path))) {
        std::printf("open failed\n");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::nanoseconds(1'000'000'000 / 24);
    const double cpu0 = cpuSeconds();
    const auto start = Clock::now();
    int late = 0;
    for (int i = 0; i < kFrames; ++i) {
        // Due times come from the start, so one slow frame does not shift the rest; an overdue
        // frame is sent without waiting until the loop has caught up.
        const auto due = start + interval * i;
        std::this_thread::sleep_until(due);
        const auto &picture = pictures[static_cast<std::size_t>(i) % pictures.size()];
        writer.appendVideo({picture.data(), c.width, c.height, std::int64_t{c.width} * 4}, std::int64_t{i} * 3750);
        feedAudio(writer, i);
        // A frame finished after the next one was due would be a dropped frame in the recorder.
        if (Clock::now() > due + interval)
            ++late;
    }
    // Both figures are read before finish, unlike in flatOut, so the burst of closing work does
    // not distort the steady load.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpu0;
    writer.finish(MediaWriter::Layout::regular);
    std::printf("  real time: %5.2f cores while recording at 24 fps, %d of %d frames late\n", cpu / seconds, late,
                kFrames);
}

void conversion(int width, int height)
{
    RgbaToYuvConverter converter(width, height);
    Pictures pictures(width, height, false);
    const std::uint8_t *rgba = pictures.frame(0);
    const FramePtr yuv(av_frame_alloc());
    // Format and size must be set before av_frame_get_buffer, which works out the planes to
    // allocate from them.
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = width;
    yuv->height = height;
    av_frame_get_buffer(yuv.get(), 0);
    constexpr int kRuns = 100;
    QElapsedTimer wall;
    wall.start();
    // The same picture is converted each time, so drawing it stays outside the measured time.
    for (int i = 0; i < kRuns; ++i)
        converter.convert(rgba, std::int64_t{width} * 4, yuv.get());
    std::printf("RGBA to YUV 4:2:0 %dx%d: %.2f ms per frame\n", width, height,
                static_cast<double>(wall.nsecsElapsed()) / 1e6 / kRuns);
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.mp4"));
    conversion(1280, 720);
    conversion(1920, 1080);
    for (const bool noisy : {false, true}) {
        for (const auto &[w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
            // The thread count is only a placeholder, since preparePictures reads just the size
            // and the noise flag.
            const Config probe{w, h, 1, noisy};
            const auto pictures = preparePictures(probe, 24);
            for (const int threads : {1, 2}) {
                const Config c{w, h, threads, noisy};
                std::printf("%dx%d, 24 fps, %d thread%s, preset %s, %s content:\n", w, h, threads,
                            threads == 1 ? "" : "s", FfmpegMediaWriter::presetFor(w, h, 24), noisy ? "noisy" : "clean");
                flatOut(c, path, pictures);
                realTime(c, path, pictures);
                // Shows each case as soon as it is done, even when the output goes to a pipe and
                // would be held back.
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
