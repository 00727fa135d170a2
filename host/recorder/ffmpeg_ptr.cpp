/*
 * Frees each kind of FFmpeg object with its matching library call, for the smart pointers that own
 * them.
 */
#include "host/recorder/ffmpeg_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace velmarine::host {

void OutputFormatDeleter::operator()(AVFormatContext *context) const
{
    // With custom IO the context in pb has an owner of its own, as m_io in FfmpegMediaWriter;
    // closing it here would free it twice.
    if (!(context->oformat->flags & AVFMT_NOFILE) && !(context->flags & AVFMT_FLAG_CUSTOM_IO))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

void IoContextDeleter::operator()(AVIOContext *context) const
{
    // avio_context_free() leaves the buffer alone, so it goes first, read from the context because
    // FFmpeg may have replaced the one originally given.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

void InputFormatDeleter::operator()(AVFormatContext *context) const
{
    avformat_close_input(&context);
}

void CodecContextDeleter::operator()(AVCodecContext *context) const
{
    avcodec_free_context(&context);
}

void FrameDeleter::operator()(AVFrame *frame) const
{
    av_frame_free(&frame);
}

void PacketDeleter::operator()(AVPacket *packet) const
{
    av_packet_free(&packet);
}

void SwsContextDeleter::operator()(SwsContext *context) const
{
    sws_freeContext(context);
}

}  // namespace velmarine::host
