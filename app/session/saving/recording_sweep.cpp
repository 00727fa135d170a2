/*
 * Walks one folder and deletes the recordings that have passed their age limit, looking at name,
 * file type and modification time in that order.
 */
#include "app/session/saving/recording_sweep.h"

#include <QFile>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "app/session/saving/recording_temp_folder.h"

namespace velmarine::session {

int sweepOldRecordings(const QString &folder, std::chrono::system_clock::time_point cutoff)
{
    const QByteArray path = QFile::encodeName(folder);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(path.constData()), ::closedir);
    if (!dir)
        return 0;
    // Entries are examined and deleted relative to this descriptor, so both steps stay in the
    // opened folder even if its path changes. It belongs to dir and closes with it.
    const int fd = ::dirfd(dir.get());
    const auto prefixLength = std::strlen(kRecordingFilePrefix);
    // Whole seconds: with a cutoff of 100.9 s, a file written at 100.2 s stays.
    const auto cutoffSeconds = std::chrono::duration_cast<std::chrono::seconds>(cutoff.time_since_epoch()).count();
    int deleted = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (std::strncmp(entry->d_name, kRecordingFilePrefix, prefixLength) != 0)
            continue;
        struct stat info = {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            break;
        if (!S_ISREG(info.st_mode) || info.st_mtim.tv_sec >= cutoffSeconds)
            continue;
        if (::unlinkat(fd, entry->d_name, 0) != 0)
            break;
        ++deleted;
    }
    return deleted;
}

}  // namespace velmarine::session
