/*
 * Gives received streams their TrackSource: source() finds or makes one by m-line, claim() hands
 * one of the right kind to a decode branch. Both work under one mutex, so claim() can pick up an
 * entry source() made. After close() both return null.
 */
#include "platform/rtc/peer_remote_media.h"

namespace velmarine::rtc {

std::shared_ptr<TrackSource> PeerRemoteMedia::source(int mline, TrackSource::Kind kind)
{
    std::lock_guard lock(mutex);
    return closed ? nullptr : sourceLocked(mline, kind);
}

std::shared_ptr<TrackSource> PeerRemoteMedia::claim(TrackSource::Kind kind)
{
    std::lock_guard lock(mutex);
    if (closed)
        return nullptr;
    for (auto &[mline, entry] : entries) {
        if (!entry.decoding && entry.source->kind() == kind) {
            entry.decoding = true;
            return entry.source;
        }
    }
    // Media before its description reached the UI thread: kept apart.
    const int key = 1000 + int(entries.size());
    // Entries are not erased here, so the size gives a new key each time: with two entries it is
    // 1002.
    auto source = sourceLocked(key, kind);
    entries[key].decoding = true;
    return source;
}

void PeerRemoteMedia::close()
{
    std::lock_guard lock(mutex);
    closed = true;
    for (auto &[mline, entry] : entries)
        entry.source->end();
    for (auto &[mline, id] : mixerSources)
        mixer.removeSource(id);
    mixerSources.clear();
}

// The caller holds the mutex, which is not recursive. An existing entry keeps the kind it was made
// with.
std::shared_ptr<TrackSource> PeerRemoteMedia::sourceLocked(int mline, TrackSource::Kind kind)
{
    auto &entry = entries[mline];
    if (entry.source)
        return entry.source;
    entry.source = std::make_shared<TrackSource>(kind);
    if (kind == TrackSource::Kind::Audio) {
        const auto id = mixer.addSource();
        mixerSources[mline] = id;
        RemoteAudioMixer *target = &mixer;
        // The sink captures the mixer and id, not this object, so the mixer must outlive the
        // source.
        entry.source->addSink([target, id](GstBuffer *buffer, GstCaps *) {
            GstMapInfo map;
            if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
                return;
            target->push(id, reinterpret_cast<const float *>(map.data), int(map.size / sizeof(float)));
            gst_buffer_unmap(buffer, &map);
        });
    }
    return entry.source;
}

}  // namespace velmarine::rtc
