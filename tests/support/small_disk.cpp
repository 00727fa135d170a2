/*
 * Mounts a tmpfs of limited size on a folder and detaches it on destruction; a failed mount leaves
 * the system's reason in m_error.
 */
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace velmarine::testing {

SmallDisk::SmallDisk(const QString &folder, const char *size)
    : m_folder(QFile::encodeName(folder))
{
    QDir().mkpath(folder);
    const QByteArray options = QByteArray("mode=0700,size=") + size;
    m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    if (!m_mounted)
        m_error = std::strerror(errno);
}

SmallDisk::~SmallDisk()
{
    // Detaching lazily takes the folder out of the tree even while files on it are open.
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

bool SmallDisk::privateMounts()
{
    return qEnvironmentVariable("VELMARINE_PRIVATE_MOUNTS") == QLatin1String("1");
}

}  // namespace velmarine::testing
