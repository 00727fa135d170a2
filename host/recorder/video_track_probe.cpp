#include "host/recorder/video_track_probe.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "host/recorder/ffmpeg_ptr.h"

namespace velmarine::host {

bool VideoTrackProbe::hasVideoFrames(const QString &path)
{
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    const InputFormatPtr input(opened);
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return false;
    // A regular MP4 knows its sample count; a fragmented one is read up to its first video packet.
    bool found = input->streams[video]->nb_frames > 0;
    const PacketPtr packet(av_packet_alloc());
    while (!found && packet && av_read_frame(input.get(), packet.get()) >= 0) {
        found = packet->stream_index == video;
        av_packet_unref(packet.get());
    }
    return found;
}

}  // namespace velmarine::host
