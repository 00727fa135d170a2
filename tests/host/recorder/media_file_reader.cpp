/*
 * Reads a media file back from disk and turns it into plain figures that tests can compare.
 * readMediaFile walks the top-level boxes with its own small parser, then has libavformat list the
 * packets without decoding them. decodeVideo and decodeAudio both go through decodeBest, which
 * picks one stream and hands each decoded frame to a callback that fills the result. A file that
 * cannot be opened gives a default result, not an exception, so callers have to look at opened,
 * frames or samples.
 */
#include "tests/host/recorder/media_file_reader.h"

#include <QFile>

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
}

#include "host/recorder/ffmpeg_ptr.h"

namespace velmarine::testing {

namespace {

QStringList readTopLevelBoxes(const QString &path)
{
    QStringList boxes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 offset = 0;
    // A box needs its full 8-byte header inside the file, and the limit on the count bounds the
    // walk through a damaged file full of tiny boxes.
    while (offset + 8 <= file.size() && boxes.size() < 10000) {
        file.seek(offset);
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        // Goes through unsigned char because plain char may be signed, and a byte of 0x80 or more
        // would then smear ones over the upper bits.
        const auto byte = [&header](int i) { return static_cast<quint64>(static_cast<unsigned char>(header[i])); };
        quint64 size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        // Sizes are big-endian, so 00 00 00 20 is 32. A size of 1 means the real size is in the
        // eight bytes after the type, and 0 means the box runs to the end of the file.
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | byte(i);
        } else if (size == 0) {
            size = static_cast<quint64>(file.size() - offset);
        }
        boxes << QString::fromLatin1(header.mid(4, 4));
        // A box cannot be smaller than its own header, and a size of zero would leave the offset
        // where it is. The type is already noted by then.
        if (size < 8)
            break;
        offset += static_cast<qint64>(size);
    }
    return boxes;
}

using host::CodecContextPtr;
using host::FramePtr;
using host::InputFormatPtr;
using host::PacketPtr;

InputFormatPtr openInput(const QString &path)
{
    AVFormatContext *format = nullptr;
    // On failure libavformat leaves no context behind, so there is nothing to free here. On
    // success the returned pointer owns it.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    avformat_find_stream_info(format, nullptr);
    return InputFormatPtr(format);
}

CodecContextPtr openDecoder(const AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    CodecContextPtr context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), stream->codecpar);
    context->pkt_timebase = stream->time_base;
    avcodec_open2(context.get(), codec, nullptr);
    return context;
}

// Feeds every packet of one stream (and the final flush) to a decoder.
template<typename OnFrame>
void decodeStream(AVFormatContext *input, int streamIndex, AVCodecContext *decoder, int *errors, OnFrame onFrame)
{
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    // A negative result means that the decoder wants more input or has ended, and both end the
    // loop. Draining after every packet keeps room for the next one. The frame is released after
    // onFrame, which must copy what it keeps.
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            onFrame(frame.get());
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            if (avcodec_send_packet(decoder, packet.get()) < 0 && errors)
                ++*errors;
            drain();
        }
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input has ended, so it gives out the frames it
    // still holds back. Without it the last frames could be missing.
    avcodec_send_packet(decoder, nullptr);
    drain();
}

// Decodes the file's main stream of one kind; false when it has none.
template<typename OnFrame>
bool decodeBest(const QString &path, AVMediaType type, int *errors, OnFrame onFrame)
{
    const InputFormatPtr input = openInput(path);
    if (!input)
        return false;
    const int index = av_find_best_stream(input.get(), type, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    const CodecContextPtr decoder = openDecoder(input->streams[index]);
    decodeStream(input.get(), index, decoder.get(), errors, onFrame);
    return true;
}

}  // namespace

FileReport readMediaFile(const QString &path)
{
    FileReport report;
    report.topLevelBoxes = readTopLevelBoxes(path);
    const InputFormatPtr input = openInput(path);
    if (!input)
        return report;
    report.opened = true;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *stream = input->streams[i];
        const AVCodecParameters *p = stream->codecpar;
        // Tracks that are neither video nor audio get a null pointer and are skipped, both here
        // and in the packet loop below.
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
    const PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const AVMediaType type = input->streams[packet->stream_index]->codecpar->codec_type;
        StreamReport *s = type == AVMEDIA_TYPE_VIDEO ? &report.video
            : type == AVMEDIA_TYPE_AUDIO             ? &report.audio
                                                     : nullptr;
        if (s) {
            // Must come before the count goes up: the first packet sets firstPts, and key frames
            // are numbered from 0. Both flags start true and one packet can clear them for good,
            // so they stay true for a stream without packets.
            if (s->packets == 0)
                s->firstPts = packet->pts;
            if (packet->flags & AV_PKT_FLAG_KEY)
                s->keyFrames.push_back(s->packets);
            ++s->packets;
            s->durationTicks += packet->duration;
            s->everyPacketHasDuration = s->everyPacketHasDuration && packet->duration > 0;
            s->ptsEqualsDts = s->ptsEqualsDts && packet->pts == packet->dts;
        }
        av_packet_unref(packet.get());
    }
    return report;
}

DecodedVideo decodeVideo(const QString &path, const std::vector<std::pair<int, int>> &points)
{
    DecodedVideo decoded;
    decodeBest(path, AVMEDIA_TYPE_VIDEO, &decoded.errors, [&](const AVFrame *frame) {
        if (decoded.frames++ == 0) {
            for (const auto &[x, y] : points) {
                // Assumes 8-bit planar 4:2:0, where the colour planes have half the width and
                // height: point (10, 6) reads luma row 6, column 10 and chroma row 3, column 5.
                // Rows are stepped by linesize, which may be wider than the picture. Points must
                // lie inside it.
                decoded.firstFrameSamples.push_back({frame->data[0][y * frame->linesize[0] + x],
                                                     frame->data[1][(y / 2) * frame->linesize[1] + x / 2],
                                                     frame->data[2][(y / 2) * frame->linesize[2] + x / 2]});
            }
        }
        if (frame->decode_error_flags)
            ++decoded.errors;
        // A frame without a time base of its own is taken to count in 1/90000 s, so a timestamp of
        // 3750 would be about 0.042 s.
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
        // Reads the first plane as floats, which suits the planar float output of FFmpeg's AAC
        // decoder. The start time below counts in samples, so it relies on a time base of one over
        // the sample rate.
        const auto *samples = reinterpret_cast<const float *>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            sumSquares += static_cast<double>(samples[i]) * samples[i];
        if (decoded.pcm.empty())
            decoded.startSeconds = static_cast<double>(frame->best_effort_timestamp) / frame->sample_rate;
        decoded.pcm.insert(decoded.pcm.end(), samples, samples + frame->nb_samples);
        decoded.samples += frame->nb_samples;
        decoded.sampleRate = frame->sample_rate;
    });
    // Without samples the level stays 0 instead of becoming 0 / 0.
    if (decoded.samples > 0)
        decoded.rms = std::sqrt(sumSquares / static_cast<double>(decoded.samples));
    return decoded;
}

}  // namespace velmarine::testing
