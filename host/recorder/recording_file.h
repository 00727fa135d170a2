#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmarine::host {

// The file a recording is written to, opened by us so that its descriptor
// stays ours. Data written to a file whose folder was removed would go to an
// unlinked inode and vanish with the descriptor; this one notices, makes the
// folder again and puts everything written so far back at its path, then goes
// on writing there. A write error keeps its errno, and a file cut short (a full
// disk) can be trimmed back to its last complete box.
// Used from one thread at a time (the recorder's queue).
class RecordingFile
{
public:
    // Creates or truncates the file; nothing, with the reason in `error`, when it cannot.
    static std::unique_ptr<RecordingFile> create(const QString &path, QString *error);
    ~RecordingFile();
    RecordingFile(const RecordingFile &) = delete;
    RecordingFile &operator=(const RecordingFile &) = delete;

    // Writes every byte at the current position; false on the first failure.
    bool write(const std::uint8_t *data, std::size_t size);
    // lseek(2), or -errno.
    std::int64_t seek(std::int64_t offset, int whence);
    std::int64_t size() const;
    // errno of the last failed write or seek; 0 when none failed.
    int lastErrno() const { return m_errno; }
    // The last failure was a full disk (or a full quota).
    bool outOfSpace() const;

    // Puts the file back at its path when the path no longer names it (the file
    // or its folder was removed). A path taken by another file is left alone.
    // After a failed attempt only `final` tries again: copying a large file
    // again and again would stall the recording.
    void keepAtPath(bool final);
    // The file was put back at least once.
    bool restored() const { return m_restored; }

    // Cuts a partly written box off the end, and a fragment header without its
    // data, so the file ends on a whole fragment.
    void trimToCompleteBoxes();

private:
    RecordingFile(QString path, int fd);
    bool restore();

    const QString m_path;
    int m_fd = -1;
    int m_errno = 0;
    bool m_restored = false;
    bool m_restoreFailed = false;
};

}  // namespace velmarine::host
