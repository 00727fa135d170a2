#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <mutex>

#include "platform/util/serial_queue.h"

namespace velmarine::prefs {

// Rewrites one preference file atomically on a worker thread. Snapshots are
// written in the order they were queued; a snapshot that a newer one already
// covers on the disk is not written again, so a burst of writes costs one or two
// file replacements instead of one each.
class PreferenceFileWriter
{
public:
    explicit PreferenceFileWriter(QString filePath);
    // Waits for every queued write: a preference set just before the app closes
    // still reaches the disk.
    ~PreferenceFileWriter();

    PreferenceFileWriter(const PreferenceFileWriter &) = delete;
    PreferenceFileWriter &operator=(const PreferenceFileWriter &) = delete;

    // Queues the whole store; the future gives an empty text once the file holds
    // this snapshot or a later one, else what went wrong.
    QFuture<QString> write(QJsonObject snapshot);

private:
    QString flushUpTo(std::uint64_t generation);
    QString writeFile(const QJsonObject &snapshot) const;

    const QString m_filePath;
    std::mutex m_mutex;  // guards the three fields below
    QJsonObject m_pending;
    std::uint64_t m_pendingGeneration = 0;
    std::uint64_t m_writtenGeneration = 0;
    util::SerialQueue m_queue;  // last: its worker stops before the fields go
};

}  // namespace velmarine::prefs
