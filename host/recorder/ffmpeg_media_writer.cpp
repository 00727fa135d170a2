#include "host/recorder/ffmpeg_media_writer.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "host/recorder/ffmpeg_error.h"
#include "host/recorder/mp4_remuxer.h"
#include "host/recorder/recording_file.h"
#include "host/recorder/rgba_to_yuv_converter.h"
#include "platform/util/serial_queue.h"

namespace velmarine::host {

namespace {

Q_LOGGING_CATEGORY(lcWriter, "velmarine.recorder.writer")

constexpr int kAudioBitRate = 128000;
// Fragments of about one second, written out as soon as they are complete.
constexpr char kFragmentedFlags[] = "+frag_keyframe+empty_moov+default_base_moof+write_colr";
constexpr char kFragmentDuration[] = "1000000";
// Video never waits longer than this for the audio track before it is written.
constexpr std::int64_t kMaxInterleaveDelay = 2'000'000;
constexpr int kIoBufferSize = 64 * 1024;
constexpr char kVideoEncoderLabel[] = "mp4-video-encoder";

int writeToFile(void *opaque, std::uint8_t *data, int size)
{
    auto *file = static_cast<RecordingFile *>(opaque);
    if (file->write(data, static_cast<std::size_t>(size)))
        return size;
    return AVERROR(file->lastErrno());
}

std::int64_t seekInFile(void *opaque, std::int64_t offset, int whence)
{
    auto *file = static_cast<RecordingFile *>(opaque);
    if (whence & AVSEEK_SIZE)
        return file->size();
    return file->seek(offset, whence & ~AVSEEK_FORCE);
}

}  // namespace

FfmpegMediaWriter::FfmpegMediaWriter()
{
    // The libraries' progress chatter (encoder settings, statistics) would flood
    // the host's log; their errors still show.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
}

FfmpegMediaWriter::~FfmpegMediaWriter() = default;

const char *FfmpegMediaWriter::presetFor(int width, int height, int fps)
{
    const std::int64_t pixelRate = std::int64_t{width} * height * fps;
    return pixelRate <= std::int64_t{1280} * 720 * 30 ? "veryfast" : "ultrafast";
}

std::optional<MediaWriterOpenFailure> FfmpegMediaWriter::open(const MediaWriterConfig &config)
{
    using Stage = MediaWriterOpenFailure::Stage;
    const auto failure = [this](Stage stage, int status) {
        const QString description = status < 0 ? ffmpegErrorText(status) : QString();
        close();
        return MediaWriterOpenFailure{stage, description};
    };
    m_config = config;
    const QByteArray path = QFile::encodeName(config.path);
    AVFormatContext *format = nullptr;
    int status = avformat_alloc_output_context2(&format, nullptr, "mp4", path.constData());
    m_format.reset(format);
    if (status < 0 || !m_format)
        return failure(Stage::createFile, status);
    // Our own descriptor under the muxer, so that the file can be watched and kept.
    QString fileError;
    m_file = RecordingFile::create(config.path, &fileError);
    if (!m_file) {
        close();
        return MediaWriterOpenFailure{Stage::createFile, fileError};
    }
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    m_io.reset(buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, m_file.get(), nullptr, writeToFile, seekInFile)
                      : nullptr);
    if (!m_io) {
        av_free(buffer);
        return failure(Stage::createFile, AVERROR(ENOMEM));
    }
    m_format->pb = m_io.get();
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec *x264 = avcodec_find_encoder_by_name("libx264");
    m_video.reset(x264 ? avcodec_alloc_context3(x264) : nullptr);
    if (!m_video)
        return failure(Stage::videoInput, 0);
    m_video->width = config.width;
    m_video->height = config.height;
    m_video->pix_fmt = AV_PIX_FMT_YUV420P;
    m_video->time_base = AVRational{1, kVideoTimeScale};
    m_video->framerate = AVRational{config.fps, 1};
    m_video->gop_size = 2 * config.fps;
    m_video->max_b_frames = 0;
    m_video->bit_rate = videoBitRate(config.width, config.height, config.fps);
    m_video->thread_count = config.threads;
    m_video->color_range = AVCOL_RANGE_MPEG;
    m_video->color_primaries = AVCOL_PRI_BT709;
    m_video->color_trc = AVCOL_TRC_BT709;
    m_video->colorspace = AVCOL_SPC_BT709;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_video->priv_data, "profile", "high", 0);
    av_opt_set(m_video->priv_data, "preset", presetFor(config.width, config.height, config.fps), 0);
    if (avcodec_open2(m_video.get(), x264, nullptr) < 0)
        return failure(Stage::videoInput, 0);
    m_videoStream = avformat_new_stream(m_format.get(), nullptr);
    if (!m_videoStream || avcodec_parameters_from_context(m_videoStream->codecpar, m_video.get()) < 0)
        return failure(Stage::videoInput, 0);
    m_videoStream->time_base = m_video->time_base;

    m_videoFrame.reset(av_frame_alloc());
    m_converter = std::make_unique<RgbaToYuvConverter>(config.width, config.height);
    if (!m_videoFrame || !m_converter->isValid())
        return failure(Stage::videoInput, 0);
    m_videoFrame->format = AV_PIX_FMT_YUV420P;
    m_videoFrame->width = config.width;
    m_videoFrame->height = config.height;
    m_videoFrame->color_range = AVCOL_RANGE_MPEG;
    m_videoFrame->colorspace = AVCOL_SPC_BT709;
    if ((status = av_frame_get_buffer(m_videoFrame.get(), 0)) < 0)
        return failure(Stage::videoInput, status);

    // A refused audio encoder leaves a file without a sound track, not a failure.
    if (config.audio && !openAudio())
        qCWarning(lcWriter) << "The audio encoder could not start; the file has no sound track";

    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", kFragmentedFlags, 0);
    av_dict_set(&options, "frag_duration", kFragmentDuration, 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    m_format->max_interleave_delta = kMaxInterleaveDelay;
    status = avformat_write_header(m_format.get(), &options);
    av_dict_free(&options);
    if (status < 0)
        return failure(Stage::startWriting, status);

    m_videoPacket.reset(av_packet_alloc());
    m_audioPacket.reset(av_packet_alloc());
    m_pendingVideo.reset(av_packet_alloc());
    if (!m_videoPacket || !m_audioPacket || !m_pendingVideo)
        return failure(Stage::startWriting, AVERROR(ENOMEM));
    m_videoEncoder = std::make_unique<util::SerialQueue>(kVideoEncoderLabel);
    m_writing = true;
    return std::nullopt;
}

bool FfmpegMediaWriter::openAudio()
{
    const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    m_audio.reset(aac ? avcodec_alloc_context3(aac) : nullptr);
    if (!m_audio)
        return false;
    m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_audio->sample_rate = kAudioRate;
    av_channel_layout_default(&m_audio->ch_layout, 1);
    m_audio->bit_rate = kAudioBitRate;
    m_audio->time_base = AVRational{1, kAudioRate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_audioFrame.reset(av_frame_alloc());
    const bool opened = avcodec_open2(m_audio.get(), aac, nullptr) >= 0 && m_audioFrame
        && (m_audioStream = avformat_new_stream(m_format.get(), nullptr))
        && avcodec_parameters_from_context(m_audioStream->codecpar, m_audio.get()) >= 0;
    if (opened) {
        m_audioStream->time_base = m_audio->time_base;
        m_audioFrame->format = m_audio->sample_fmt;
        m_audioFrame->sample_rate = kAudioRate;
        m_audioFrame->nb_samples = m_audio->frame_size;
        if (av_channel_layout_copy(&m_audioFrame->ch_layout, &m_audio->ch_layout) >= 0
            && av_frame_get_buffer(m_audioFrame.get(), 0) >= 0)
            return true;
    }
    // A stream already added stays in the file without packets; nothing else refers to it.
    m_audio.reset();
    m_audioFrame.reset();
    m_audioStream = nullptr;
    return false;
}

QString FfmpegMediaWriter::lastError() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

MediaWriter::Append FfmpegMediaWriter::appendVideo(const RgbaPicture &picture, std::int64_t pts90k)
{
    if (picture.width != m_config.width || picture.height != m_config.height
        || !m_converter->accepts(picture.data, picture.stride))
        return Append::dropped;
    // The encoder's thread may have failed since the caller last looked.
    if (!m_writing)
        return lastError().isEmpty() ? Append::dropped : Append::failed;
    if (!takeRoom())
        return Append::failed;
    m_videoEncoder->post([this, picture, pts90k] { encodeWaiting(picture, pts90k); });
    return Append::appended;
}

bool FfmpegMediaWriter::takeRoom()
{
    // Only a lasting overload of the encoder fills the room: the caller then
    // keeps the encoder's pace, as it would converting and encoding itself.
    std::unique_lock lock(m_waitingMutex);
    m_roomFreed.wait(lock, [this] { return m_picturesWaiting < kPicturesAhead || !m_writing; });
    if (!m_writing)
        return false;
    ++m_picturesWaiting;
    return true;
}

void FfmpegMediaWriter::giveBackRoom()
{
    {
        std::lock_guard lock(m_waitingMutex);
        --m_picturesWaiting;
    }
    m_roomFreed.notify_all();
}

void FfmpegMediaWriter::encodeWaiting(const RgbaPicture &picture, std::int64_t pts90k)
{
    // After a failure the pictures still waiting are let go unencoded. The
    // encoder copied the last picture when it took it, so the frame is
    // normally free to write; if not, it is replaced rather than shared.
    if (m_writing) {
        if (av_frame_make_writable(m_videoFrame.get()) < 0
            || !m_converter->convert(picture.data, picture.stride, m_videoFrame.get())) {
            failWith(QStringLiteral("The video converter failed: "), AVERROR(EINVAL));
        } else {
            m_videoFrame->pts = pts90k;
            encodeVideo(m_videoFrame.get());
        }
    }
    giveBackRoom();
}

bool FfmpegMediaWriter::drainVideo()
{
    if (!m_videoEncoder)
        return false;
    // Runs after every picture posted before it, then the encoder's own backlog.
    bool drained = false;
    m_videoEncoder->post(
        [this, &drained] { drained = m_writing && encodeVideo(nullptr) && writeVideoPacket(nullptr); });
    m_videoEncoder->waitIdle();
    return drained;
}

bool FfmpegMediaWriter::encodeVideo(const AVFrame *frame)
{
    return encode(m_video.get(), frame, m_videoPacket.get(), QStringLiteral("The video encoder failed: "),
                  [this](AVPacket *packet) { return writeVideoPacket(packet); });
}

bool FfmpegMediaWriter::encode(AVCodecContext *codec, const AVFrame *frame, AVPacket *packet, const QString &failure,
                               const std::function<bool(AVPacket *)> &write)
{
    int status = avcodec_send_frame(codec, frame);
    if (status < 0)
        return failWith(failure, status);
    for (;;) {
        status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return failWith(failure, status);
        if (!write(packet))
            return false;
    }
}

bool FfmpegMediaWriter::writeVideoPacket(AVPacket *packet)
{
    // Every packet carries its duration: the gap to the next one, or one nominal
    // frame for the last (a zero would shorten the file by a frame).
    if (packet && m_hasPendingVideo)
        m_pendingVideo->duration = std::max<std::int64_t>(packet->pts - m_pendingVideo->pts, 1);
    if (!packet)
        m_pendingVideo->duration = std::max(kVideoTimeScale / m_config.fps, 1);
    if (m_hasPendingVideo) {
        m_hasPendingVideo = false;
        if (!writePacket(m_pendingVideo.get(), m_video.get(), m_videoStream)) {
            if (packet)
                av_packet_unref(packet);
            return false;
        }
    }
    if (packet) {
        av_packet_move_ref(m_pendingVideo.get(), packet);
        m_hasPendingVideo = true;
    }
    return true;
}

bool FfmpegMediaWriter::appendAudio(std::span<const std::int16_t> samples, std::int64_t ptsSamples)
{
    if (!m_writing || !m_audio)
        return false;
    const std::int64_t next = m_audioQueueStart + static_cast<std::int64_t>(m_audioQueue.size());
    std::size_t skip = 0;
    if (ptsSamples > next)
        m_audioQueue.resize(m_audioQueue.size() + static_cast<std::size_t>(ptsSamples - next), 0.0f);
    else
        skip = std::min(samples.size(), static_cast<std::size_t>(next - ptsSamples));
    for (std::size_t i = skip; i < samples.size(); ++i)
        m_audioQueue.push_back(static_cast<float>(samples[i]) * (1.0f / 32768.0f));
    return encodeAudioFrames(false);
}

bool FfmpegMediaWriter::encodeAudioFrames(bool flush)
{
    const auto frameSize = static_cast<std::size_t>(m_audio->frame_size);
    const bool smallLast = m_audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    while (m_audioQueue.size() >= frameSize || (flush && !m_audioQueue.empty())) {
        const std::size_t take = std::min(frameSize, m_audioQueue.size());
        if (av_frame_make_writable(m_audioFrame.get()) < 0)
            return failWith(QStringLiteral("The audio encoder failed: "), AVERROR(ENOMEM));
        auto *plane = reinterpret_cast<float *>(m_audioFrame->data[0]);
        std::copy_n(m_audioQueue.begin(), take, plane);
        std::fill(plane + take, plane + frameSize, 0.0f);
        m_audioFrame->nb_samples = static_cast<int>(take < frameSize && smallLast ? take : frameSize);
        m_audioFrame->pts = m_audioQueueStart;
        m_audioQueue.erase(m_audioQueue.begin(), m_audioQueue.begin() + static_cast<std::ptrdiff_t>(take));
        m_audioQueueStart += static_cast<std::int64_t>(take);
        if (!encodeAudio(m_audioFrame.get()))
            return false;
    }
    return !flush || encodeAudio(nullptr);
}

bool FfmpegMediaWriter::encodeAudio(const AVFrame *frame)
{
    // The encoder's priming packet lies before zero. Written, it would make the
    // muxer shift every track (a fragmented file has no edit list to hide it),
    // stretching the first video frame; left out, the sound fades in over its
    // first 21 ms instead.
    return encode(m_audio.get(), frame, m_audioPacket.get(), QStringLiteral("The audio encoder failed: "),
                  [this](AVPacket *packet) {
                      if (packet->pts < 0) {
                          av_packet_unref(packet);
                          return true;
                      }
                      return writePacket(packet, m_audio.get(), m_audioStream);
                  });
}

bool FfmpegMediaWriter::writePacket(AVPacket *packet, const AVCodecContext *codec, AVStream *stream)
{
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    std::unique_lock lock(m_muxMutex);
    const int status = av_interleaved_write_frame(m_format.get(), packet);
    lock.unlock();
    if (status < 0)
        return failWith(QStringLiteral("Could not write the video file: "), status);
    return true;
}

bool FfmpegMediaWriter::failWith(const QString &what, int status)
{
    {
        std::lock_guard lock(m_errorMutex);
        m_error = what + ffmpegErrorText(status) + QStringLiteral(" [ffmpeg %1]").arg(status);
    }
    {
        // Under the lock: a caller waiting for room sees it.
        std::lock_guard lock(m_waitingMutex);
        m_writing = false;
    }
    m_roomFreed.notify_all();
    return false;
}

MediaWriter::FinishOutcome FfmpegMediaWriter::finish(Layout layout)
{
    if (!m_format)
        return {false, QStringLiteral("the file could not be finished (not open)")};
    const bool failedBefore = !m_writing;
    // Also after a failure: nothing on the encoder's thread may run while the file closes.
    bool ok = drainVideo();
    if (ok && m_audio)
        ok = encodeAudioFrames(true);
    if (ok) {
        const int status = av_write_trailer(m_format.get());
        if (status < 0)
            ok = failWith(QStringLiteral("Could not finish the video file: "), status);
    }
    if (ok) {
        avio_flush(m_io.get());
        if (m_io->error < 0)
            ok = failWith(QStringLiteral("Could not finish the video file: "), m_io->error);
    }
    // A file whose writing failed keeps what was written, ending on a whole fragment.
    if (!ok && (failedBefore || m_file->lastErrno() != 0))
        m_file->trimToCompleteBoxes();
    m_file->keepAtPath(true);
    const QString writerError = lastError();
    const QString error = writerError.isEmpty() ? QStringLiteral("the file could not be finished") : writerError;
    close();
    if (!ok)
        return {false, error};
    if (layout == Layout::fragmented)
        return {true, {}};
    // The fragmented file is complete and valid; only its rewrite is optional.
    if (const auto remuxError = Mp4Remuxer::makeRegular(m_config.path))
        qCWarning(lcWriter) << "Keeping the fragmented file, the rewrite failed:" << *remuxError;
    return {true, {}};
}

bool FfmpegMediaWriter::outOfSpace() const
{
    std::lock_guard lock(m_muxMutex);
    return m_file ? m_file->outOfSpace() : m_outOfSpace;
}

bool FfmpegMediaWriter::fileRestored() const
{
    std::lock_guard lock(m_muxMutex);
    return m_file ? m_file->restored() : m_restored;
}

void FfmpegMediaWriter::cancel()
{
    close();
}

void FfmpegMediaWriter::close()
{
    m_writing = false;
    // The encoder's thread goes first: its tasks use everything below.
    m_videoEncoder.reset();
    m_hasPendingVideo = false;
    m_converter.reset();
    m_videoPacket.reset();
    m_audioPacket.reset();
    m_pendingVideo.reset();
    m_videoFrame.reset();
    m_picturesWaiting = 0;
    m_audioFrame.reset();
    m_video.reset();
    m_audio.reset();
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    // The streams live in the format context, which writes through the io
    // context into the file: released in that order.
    m_format.reset();
    m_io.reset();
    if (m_file) {
        m_outOfSpace = m_file->outOfSpace();
        m_restored = m_file->restored();
        m_file.reset();
    }
    m_audioQueue.clear();
}

}  // namespace velmarine::host
