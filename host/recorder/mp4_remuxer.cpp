/*
 * Rewrites a fragmented MP4 as a regular one with its index at the front, copying the encoded
 * packets without decoding them. The copy goes to a temporary file beside the source, which
 * replaces the source only once it is complete and closed. Audio and video packets pass through a
 * one-packet slot per stream, because a packet's duration is known only when its successor
 * arrives. After the last read the slots are emptied, then the trailer is written.
 */
#include "host/recorder/mp4_remuxer.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "host/recorder/ffmpeg_error.h"
#include "host/recorder/ffmpeg_ptr.h"

namespace velmarine::host {

namespace {

struct RemuxContexts
{
    InputFormatPtr input;
    OutputFormatPtr output;
    PacketPtr packet;
    std::vector<int> outputIndex;  // per input stream; -1 when not copied
    std::vector<PacketPtr> held;   // per input stream
};

}  // namespace

// Returns nothing on success. On an error the temporary file is removed and the fragmented
// recording stays at its path.
std::optional<QString> Mp4Remuxer::makeRegular(const QString &path)
{
    // Same folder as the target, since rename(2) cannot move a file across file systems.
    const QString temporary = path + QStringLiteral(".remux");
    if (auto error = remux(path, temporary)) {
        QFile::remove(temporary);
        return error;
    }
    // rename(2) replaces the fragmented file in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return QStringLiteral("could not replace the file");
    }
    return std::nullopt;
}

std::optional<QString> Mp4Remuxer::remux(const QString &from, const QString &to)
{
    RemuxContexts c;
    AVFormatContext *input = nullptr;
    int status = avformat_open_input(&input, QFile::encodeName(from).constData(), nullptr, nullptr);
    if (status < 0)
        return ffmpegErrorText(status);
    // Taken over only after success: avformat_open_input frees the context itself when it fails.
    c.input.reset(input);
    if ((status = avformat_find_stream_info(c.input.get(), nullptr)) < 0)
        return ffmpegErrorText(status);
    AVFormatContext *output = nullptr;
    status = avformat_alloc_output_context2(&output, nullptr, "mp4", QFile::encodeName(to).constData());
    c.output.reset(output);
    if (status < 0)
        return ffmpegErrorText(status);

    c.outputIndex.assign(c.input->nb_streams, -1);
    for (unsigned i = 0; i < c.input->nb_streams; ++i) {
        const AVStream *in = c.input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream *out = avformat_new_stream(c.output.get(), nullptr);
        if (!out)
            return QStringLiteral("out of memory");
        if ((status = avcodec_parameters_copy(out->codecpar, in->codecpar)) < 0)
            return ffmpegErrorText(status);
        // Zero lets the MP4 muxer choose the tag; one carried over from the input may not suit it.
        out->codecpar->codec_tag = 0;
        // Only a hint: writing the header may change it, so writeHeld() rescales to the final
        // value.
        out->time_base = in->time_base;
        c.outputIndex[i] = out->index;
    }
    if ((status = avio_open(&c.output->pb, QFile::encodeName(to).constData(), AVIO_FLAG_WRITE)) < 0)
        return ffmpegErrorText(status);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "+faststart+write_colr", 0);
    status = avformat_write_header(c.output.get(), &options);
    // The header call leaves the options it did not use in the dictionary, so it is freed before
    // the status check.
    av_dict_free(&options);
    if (status < 0)
        return ffmpegErrorText(status);

    // The fragment reader leaves packet durations at zero; each packet is held
    // until the next of its stream gives its duration, the last takes the
    // stream's end.
    c.packet.reset(av_packet_alloc());
    if (!c.packet)
        return QStringLiteral("out of memory");
    c.held.resize(c.input->nb_streams);
    const auto writeHeld = [&c](unsigned index, std::int64_t nextDts) -> int {
        AVPacket *held = c.held[index].get();
        if (!held)
            return 0;
        const AVStream *in = c.input->streams[index];
        // With a held dts of 3000 and a next dts of 9000 the duration is 6000. If the next dts
        // does not advance, the packet keeps its own positive duration.
        if (nextDts != AV_NOPTS_VALUE && nextDts > held->dts) {
            held->duration = nextDts - held->dts;
        } else if (held->duration <= 0 && in->duration != AV_NOPTS_VALUE) {
            // For a stream starting at 0 and lasting 90000, a last packet at 84000 gets 6000. A
            // packet past the end gets zero, not a negative duration.
            const std::int64_t start = in->start_time == AV_NOPTS_VALUE ? 0 : in->start_time;
            held->duration = std::max<std::int64_t>(start + in->duration - held->dts, 0);
        }
        const int target = c.outputIndex[index];
        av_packet_rescale_ts(held, in->time_base, c.output->streams[target]->time_base);
        held->stream_index = target;
        // The byte position belonged to the input file, so it is marked unknown.
        held->pos = -1;
        // Holding packets back disturbs the order between streams; the interleaving write sorts
        // them by dts. It also takes over the packet's data, even on failure, so only the empty
        // packet is left to free.
        const int status = av_interleaved_write_frame(c.output.get(), held);
        c.held[index].reset();
        return status;
    };
    while ((status = av_read_frame(c.input.get(), c.packet.get())) >= 0) {
        const auto index = static_cast<unsigned>(c.packet->stream_index);
        if (c.outputIndex[index] < 0) {
            av_packet_unref(c.packet.get());
            continue;
        }
        // The earlier packet must be written before its slot is reused, or it would be lost.
        if ((status = writeHeld(index, c.packet->dts)) < 0)
            return ffmpegErrorText(status);
        c.held[index].reset(av_packet_alloc());
        if (!c.held[index])
            return QStringLiteral("out of memory");
        av_packet_move_ref(c.held[index].get(), c.packet.get());
    }
    // The loop ends on any negative status; only end of file means that everything was read.
    if (status != AVERROR_EOF)
        return ffmpegErrorText(status);
    // Streams that are not copied have empty slots, for which writeHeld() returns 0.
    for (unsigned i = 0; i < c.held.size(); ++i) {
        if ((status = writeHeld(i, AV_NOPTS_VALUE)) < 0)
            return ffmpegErrorText(status);
    }
    if ((status = av_write_trailer(c.output.get())) < 0)
        return ffmpegErrorText(status);
    // Closing flushes the last bytes, so a late write error is still reported before the rename.
    if ((status = avio_closep(&c.output->pb)) < 0)
        return ffmpegErrorText(status);
    return std::nullopt;
}

}  // namespace velmarine::host
