#include "mp4_remuxer.h"

#include <QFile>

#include <cstdio>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "ffmpeg_error.h"

namespace velmarine::host {

namespace {

struct RemuxContexts
{
    AVFormatContext *input = nullptr;
    AVFormatContext *output = nullptr;
    AVPacket *packet = nullptr;

    ~RemuxContexts()
    {
        av_packet_free(&packet);
        avformat_close_input(&input);
        if (output) {
            avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }
};

}  // namespace

std::optional<QString> Mp4Remuxer::makeRegular(const QString &path)
{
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
    int status = avformat_open_input(&c.input, QFile::encodeName(from).constData(), nullptr, nullptr);
    if (status < 0)
        return ffmpegErrorText(status);
    if ((status = avformat_find_stream_info(c.input, nullptr)) < 0)
        return ffmpegErrorText(status);
    if ((status = avformat_alloc_output_context2(&c.output, nullptr, "mp4", nullptr)) < 0)
        return ffmpegErrorText(status);

    std::vector<int> mapping(c.input->nb_streams, -1);
    for (unsigned i = 0; i < c.input->nb_streams; ++i) {
        const AVStream *in = c.input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream *out = avformat_new_stream(c.output, nullptr);
        if (!out)
            return QStringLiteral("out of memory");
        if ((status = avcodec_parameters_copy(out->codecpar, in->codecpar)) < 0)
            return ffmpegErrorText(status);
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        mapping[i] = out->index;
    }
    if ((status = avio_open(&c.output->pb, QFile::encodeName(to).constData(), AVIO_FLAG_WRITE)) < 0)
        return ffmpegErrorText(status);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "+faststart+write_colr", 0);
    status = avformat_write_header(c.output, &options);
    av_dict_free(&options);
    if (status < 0)
        return ffmpegErrorText(status);

    c.packet = av_packet_alloc();
    if (!c.packet)
        return QStringLiteral("out of memory");
    while ((status = av_read_frame(c.input, c.packet)) >= 0) {
        const int target = mapping[static_cast<std::size_t>(c.packet->stream_index)];
        if (target < 0) {
            av_packet_unref(c.packet);
            continue;
        }
        av_packet_rescale_ts(c.packet, c.input->streams[c.packet->stream_index]->time_base,
                             c.output->streams[target]->time_base);
        c.packet->stream_index = target;
        c.packet->pos = -1;
        status = av_interleaved_write_frame(c.output, c.packet);
        if (status < 0)
            return ffmpegErrorText(status);
    }
    if (status != AVERROR_EOF)
        return ffmpegErrorText(status);
    if ((status = av_write_trailer(c.output)) < 0)
        return ffmpegErrorText(status);
    if ((status = avio_closep(&c.output->pb)) < 0)
        return ffmpegErrorText(status);
    return std::nullopt;
}

}  // namespace velmarine::host
