#include "app/session/saving/recording_temp_folder.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velmarine::session {

namespace {

QString systemError(const QString &what, int code)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(code)));
}

// The folder is ours when it is a real folder (not a link to one) owned by this user.
bool isOwnFolder(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

}  // namespace

QString recordingTempFolder(const QString &tempRoot, QString *error)
{
    const QString fixed = tempRoot + QStringLiteral("/velmarine-%1").arg(::getuid());
    const QByteArray fixedPath = QFile::encodeName(fixed);
    if (::mkdir(fixedPath.constData(), 0700) == 0 || (errno == EEXIST && isOwnFolder(fixedPath)))
        return fixed;
    if (errno != EEXIST) {
        *error = systemError(fixed, errno);
        return {};
    }
    // Someone else holds the name: a folder of a unique name cannot be taken over.
    QByteArray unique = QFile::encodeName(tempRoot + QStringLiteral("/velmarine-XXXXXX"));
    if (!::mkdtemp(unique.data())) {
        *error = systemError(tempRoot, errno);
        return {};
    }
    return QFile::decodeName(unique);
}

QString recordingTempFolder(QString *error)
{
    return recordingTempFolder(QStandardPaths::writableLocation(QStandardPaths::TempLocation), error);
}

}  // namespace velmarine::session
