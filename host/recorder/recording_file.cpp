/*
 * Writes through an owned descriptor while checking that the path still leads to the same inode.
 * Each write first runs keepAtPath, which compares the two and, when the path is gone, has restore
 * copy the old inode into a new file and swap descriptors. Failed seeks and writes leave their
 * errno in m_errno, which outOfSpace reads. trimToCompleteBoxes relies only on the box headers
 * found in the file, not on what was written when.
 */
#include "host/recorder/recording_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace velmarine::host {

namespace {

Q_LOGGING_CATEGORY(lcFile, "velmarine.recorder.file")

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder and its missing parents; the ones made are private (0700),
// as the folder recordings start in is.
bool makeFolders(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent != info.absoluteFilePath() && !makeFolders(parent))
        return false;
    // EEXIST counts as success: someone else may have made the folder since the check above.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::uint8_t *data, std::size_t size, int *error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::unique_ptr<RecordingFile> RecordingFile::create(const QString &path, QString *error)
{
    // Readable as well as writable, because restore and trimToCompleteBoxes read the data back
    // through it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errnoText(errno);
        return nullptr;
    }
    return std::unique_ptr<RecordingFile>(new RecordingFile(path, fd));
}

RecordingFile::RecordingFile(QString path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{
}

RecordingFile::~RecordingFile()
{
    ::close(m_fd);
}

bool RecordingFile::write(const std::uint8_t *data, std::size_t size)
{
    keepAtPath(false);
    return writeAll(m_fd, data, size, &m_errno);
}

std::int64_t RecordingFile::seek(std::int64_t offset, int whence)
{
    const off_t at = ::lseek(m_fd, offset, whence);
    if (at < 0) {
        m_errno = errno;
        return -m_errno;
    }
    return at;
}

std::int64_t RecordingFile::size() const
{
    struct stat own
    { };
    return ::fstat(m_fd, &own) == 0 ? own.st_size : 0;
}

bool RecordingFile::outOfSpace() const
{
    return m_errno == ENOSPC || m_errno == EDQUOT;
}

void RecordingFile::keepAtPath(bool final)
{
    if (m_restoreFailed && !final)
        return;
    struct stat own
    { };
    if (::fstat(m_fd, &own) != 0)
        return;
    struct stat atPath
    { };
    if (::stat(QFile::encodeName(m_path).constData(), &atPath) == 0) {
        if (atPath.st_dev != own.st_dev || atPath.st_ino != own.st_ino)
            qCWarning(lcFile) << "Another file took the recording's place at" << m_path << "; it is left alone";
        return;
    }
    // Only these two say the path is gone; after another error, such as a denied lookup, the file
    // may still be there.
    if (errno != ENOENT && errno != ENOTDIR)
        return;
    m_restoreFailed = !restore();
}

bool RecordingFile::restore()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!makeFolders(folder)) {
        qCWarning(lcFile) << "The recording's folder" << folder
                          << "was removed and cannot be made again:" << errnoText(errno);
        return false;
    }
    const QByteArray path = QFile::encodeName(m_path);
    // O_EXCL makes this fail, not overwrite, if a file appeared at the path after keepAtPath
    // looked.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        qCWarning(lcFile) << "The recording's file cannot be made again:" << errnoText(errno);
        return false;
    }
    // Everything written so far, then on from the same position.
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    std::vector<std::uint8_t> buffer(1 << 20);
    int error = 0;
    off_t copied = 0;
    for (;;) {
        // The open descriptor still reaches the removed inode's data, and pread leaves its offset
        // alone, so a failed copy does not disturb later writes.
        const ssize_t n = ::pread(m_fd, buffer.data(), buffer.size(), copied);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n), &error))
            break;
        copied += n;
    }
    // The writer may have seeked back before this write, so the end of the copy is not necessarily
    // where it goes on.
    if (error != 0 || position < 0 || ::lseek(fd, position, SEEK_SET) != position) {
        qCWarning(lcFile) << "The recording's file could not be put back:" << errnoText(error ? error : errno);
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    ::close(m_fd);
    // Swapped only after a complete copy; the failures above leave m_fd on the old inode.
    m_fd = fd;
    m_restored = true;
    qCWarning(lcFile) << "The recording's file was removed; put back at" << m_path << "with" << copied << "bytes";
    return true;
}

// Walks the top-level boxes by their size fields and cuts after the last one that may end the
// file. With boxes of 24, 600 and 200 (moof) bytes, then an mdat claiming 5000 in a 1000-byte
// file, keep stops at 624: the moof does not move it and the mdat runs past the end, so 376 bytes
// go.
void RecordingFile::trimToCompleteBoxes()
{
    const std::int64_t end = size();
    std::int64_t at = 0;
    std::int64_t keep = 0;  // the end of the last box that may close the file
    while (at + 8 <= end) {
        std::array<std::uint8_t, 16> header{};
        const ssize_t n = ::pread(m_fd, header.data(), header.size(), at);
        if (n < 8)
            break;
        std::uint64_t boxSize = std::uint64_t{header[0]} << 24 | std::uint64_t{header[1]} << 16
            | std::uint64_t{header[2]} << 8 | header[3];
        // Size 1 means the real size is the 64-bit number after the type, so all 16 header bytes
        // must be there.
        if (boxSize == 1) {
            if (n < 16)
                break;
            boxSize = 0;
            for (int i = 8; i < 16; ++i)
                boxSize = boxSize << 8 | header[i];
        }
        // Size 0 runs to the end of the file: nothing says it was finished.
        if (boxSize < 8 || boxSize > static_cast<std::uint64_t>(end - at))
            break;
        at += static_cast<std::int64_t>(boxSize);
        // A fragment header is only whole with the data after it.
        if (std::memcmp(header.data() + 4, "moof", 4) != 0)
            keep = at;
    }
    if (keep < end && ::ftruncate(m_fd, keep) == 0)
        qCWarning(lcFile) << "Cut the recording's unfinished end:" << (end - keep) << "bytes";
}

}  // namespace velmarine::host
