#include "tests/host/recorder/media_file_reader.h"

#include <QFile>

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
}

namespace velmarine::testing {

namespace {

QStringList readTopLevelBoxes(const QString &path)
{
    QStringList boxes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 offset = 0;
    while (offset + 8 <= file.size() && boxes.size() < 10000) {
        file.seek(offset);
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        const auto byte = [&header](int i) { return static_cast<quint64>(static_cast<unsigned char>(header[i])); };
        quint64 size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | byte(i);
        } else if (size == 0) {
            size = static_cast<quint64>(file.size() - offset);
        }
        boxes << QString::fromLatin1(header.mid(4, 4));
        if (size < 8)
            break;
        offset += static_cast<qint64>(size);
    }
    return boxes;
}

struct Input
{
    AVFormatContext *format = nullptr;
    explicit Input(const QString &path)
    {
        if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            format = nullptr;
        else
            avformat_find_stream_info(format, nullptr);
    }
    ~Input() { avformat_close_input(&format); }
};

struct Decoder
{
    AVCodecContext *context = nullptr;
    Decoder(const AVStream *stream)
    {
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, stream->codecpar);
        context->pkt_timebase = stream->time_base;
        avcodec_open2(context, codec, nullptr);
    }
    ~Decoder() { avcodec_free_context(&context); }
};

// Feeds every packet of one stream (and the final flush) to a decoder.
template<typename OnFrame>
void decodeStream(Input &input, int streamIndex, Decoder &decoder, int *errors, OnFrame onFrame)
{
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder.context, frame) >= 0) {
            onFrame(frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == streamIndex) {
            if (avcodec_send_packet(decoder.context, packet) < 0 && errors)
                ++*errors;
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder.context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
}

// Decodes the file's main stream of one kind; false when it has none.
template<typename OnFrame>
bool decodeBest(const QString &path, AVMediaType type, int *errors, OnFrame onFrame)
{
    Input input(path);
    if (!input.format)
        return false;
    const int index = av_find_best_stream(input.format, type, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    Decoder decoder(input.format->streams[index]);
    decodeStream(input, index, decoder, errors, onFrame);
    return true;
}

}  // namespace

FileReport readMediaFile(const QString &path)
{
    FileReport report;
    report.topLevelBoxes = readTopLevelBoxes(path);
    Input input(path);
    if (!input.format)
        return report;
    report.opened = true;
    for (unsigned i = 0; i < input.format->nb_streams; ++i) {
        const AVStream *stream = input.format->streams[i];
        const AVCodecParameters *p = stream->codecpar;
        StreamReport *s = p->codec_type == AVMEDIA_TYPE_VIDEO ? &report.video
            : p->codec_type == AVMEDIA_TYPE_AUDIO             ? &report.audio
                                                              : nullptr;
        if (!s)
            continue;
        s->present = true;
        s->codec = p->codec_id;
        s->profile = p->profile;
        s->width = p->width;
        s->height = p->height;
        s->timeBase = stream->time_base;
        s->sampleRate = p->sample_rate;
        s->channels = p->ch_layout.nb_channels;
        s->colorRange = p->color_range;
        s->colorSpace = p->color_space;
    }
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(input.format, packet) >= 0) {
        const AVMediaType type = input.format->streams[packet->stream_index]->codecpar->codec_type;
        StreamReport *s = type == AVMEDIA_TYPE_VIDEO ? &report.video
            : type == AVMEDIA_TYPE_AUDIO             ? &report.audio
                                                     : nullptr;
        if (s) {
            if (s->packets == 0)
                s->firstPts = packet->pts;
            if (packet->flags & AV_PKT_FLAG_KEY)
                s->keyFrames.push_back(s->packets);
            ++s->packets;
            s->durationTicks += packet->duration;
            s->everyPacketHasDuration = s->everyPacketHasDuration && packet->duration > 0;
            s->ptsEqualsDts = s->ptsEqualsDts && packet->pts == packet->dts;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return report;
}

DecodedVideo decodeVideo(const QString &path, const std::vector<std::pair<int, int>> &points)
{
    DecodedVideo decoded;
    decodeBest(path, AVMEDIA_TYPE_VIDEO, &decoded.errors, [&](const AVFrame *frame) {
        if (decoded.frames++ == 0) {
            for (const auto &[x, y] : points) {
                decoded.firstFrameSamples.push_back({frame->data[0][y * frame->linesize[0] + x],
                                                     frame->data[1][(y / 2) * frame->linesize[1] + x / 2],
                                                     frame->data[2][(y / 2) * frame->linesize[2] + x / 2]});
            }
        }
        if (frame->decode_error_flags)
            ++decoded.errors;
        decoded.frameSeconds.push_back(static_cast<double>(frame->best_effort_timestamp)
                                       * av_q2d(frame->time_base.num ? frame->time_base : AVRational{1, 90000}));
        decoded.centreLuma.push_back(frame->data[0][(frame->height / 2) * frame->linesize[0] + frame->width / 2]);
    });
    return decoded;
}

DecodedAudio decodeAudio(const QString &path)
{
    DecodedAudio decoded;
    double sumSquares = 0.0;
    decodeBest(path, AVMEDIA_TYPE_AUDIO, nullptr, [&](const AVFrame *frame) {
        const auto *samples = reinterpret_cast<const float *>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            sumSquares += static_cast<double>(samples[i]) * samples[i];
        if (decoded.pcm.empty())
            decoded.startSeconds = static_cast<double>(frame->best_effort_timestamp) / frame->sample_rate;
        decoded.pcm.insert(decoded.pcm.end(), samples, samples + frame->nb_samples);
        decoded.samples += frame->nb_samples;
        decoded.sampleRate = frame->sample_rate;
    });
    if (decoded.samples > 0)
        decoded.rms = std::sqrt(sumSquares / static_cast<double>(decoded.samples));
    return decoded;
}

}  // namespace velmarine::testing
