/*
 * Saves queued preference snapshots by replacing the file on a serial queue, and reports each
 * result through a future. write keeps the newest snapshot under a rising number and posts a task;
 * flushUpTo then writes whatever is newest, or finds its own number already covered. The pending
 * snapshot and the two numbers are shared between threads under the mutex, which is not held
 * during the disk work.
 */
#include "platform/prefs/preference_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPromise>
#include <QSaveFile>

#include <memory>

namespace velmarine::prefs {

PreferenceFileWriter::PreferenceFileWriter(QString filePath)
    : m_filePath(std::move(filePath))
    , m_queue("preferences")
{
}

PreferenceFileWriter::~PreferenceFileWriter()
{
    m_queue.waitIdle();
}

QFuture<QString> PreferenceFileWriter::write(QJsonObject snapshot)
{
    std::uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(snapshot);
        generation = ++m_pendingGeneration;
    }
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    auto future = promise->future();
    m_queue.post([this, generation, promise] {
        promise->addResult(flushUpTo(generation));
        promise->finish();
    });
    return future;
}

// If tasks 2 and 3 are queued while task 1 is writing, task 2 saves snapshot 3 and sets the
// written number to 3, so task 3 finds 3 >= 3 and returns success without touching the disk.
QString PreferenceFileWriter::flushUpTo(std::uint64_t generation)
{
    QJsonObject snapshot;
    std::uint64_t snapshotGeneration;
    {
        std::lock_guard lock(m_mutex);
        if (m_writtenGeneration >= generation)
            return {};
        snapshot = m_pending;
        snapshotGeneration = m_pendingGeneration;
    }
    const QString error = writeFile(snapshot);
    // A failed write leaves the number as it was, so the next queued task tries the disk again.
    if (error.isEmpty()) {
        std::lock_guard lock(m_mutex);
        m_writtenGeneration = snapshotGeneration;
    }
    return error;
}

QString PreferenceFileWriter::writeFile(const QJsonObject &snapshot) const
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString());
    // QSaveFile remembers a failed write and commit then reports it, so the check on commit covers
    // both steps.
    file.write(QJsonDocument(snapshot).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString());
    return {};
}

}  // namespace velmarine::prefs
