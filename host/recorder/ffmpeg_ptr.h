#pragma once

#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

namespace velmarine::host {

// Owning handles for FFmpeg objects: each is freed by its own library call, so
// every early return and every error path releases what was made.
struct OutputFormatDeleter
{
    // Closes the output io (when the format opened it itself) and frees the context.
    void operator()(AVFormatContext *context) const;
};
struct IoContextDeleter
{
    // An io context of our own (avio_alloc_context): its buffer, then itself.
    void operator()(AVIOContext *context) const;
};
struct InputFormatDeleter
{
    void operator()(AVFormatContext *context) const;
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext *context) const;
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const;
};
struct PacketDeleter
{
    void operator()(AVPacket *packet) const;
};
struct SwsContextDeleter
{
    void operator()(SwsContext *context) const;
};

using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;

}  // namespace velmarine::host
