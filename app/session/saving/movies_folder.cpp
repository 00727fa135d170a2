#include "app/session/saving/movies_folder.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <memory>
#include <stdexcept>

namespace velmarine::session {

namespace {

// Empty on success, else the reason.
QString copyFile(const QString &file, const QString &folder, const QString &target)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    QFile source(file);
    // QFile::copy writes a temporary file beside the target and renames it, so
    // a failed copy leaves nothing half-written under the target's name.
    if (!source.copy(target))
        return QStringLiteral("cannot copy %1 to %2: %3").arg(file, target, source.errorString());
    return {};
}

}  // namespace

MoviesFolder MoviesFolder::standard()
{
    return MoviesFolder(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)
                        + QStringLiteral("/Velmarine"));
}

QCoro::Task<QString> MoviesFolder::copyIn(QString file) const
{
    const QString folder = m_folder;
    const QString target = folder + QLatin1Char('/') + QFileInfo(file).fileName();
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> done = promise->future();
    QThreadPool::globalInstance()->start([promise, file, folder, target] {
        promise->addResult(copyFile(file, folder, target));
        promise->finish();
    });
    const QString error = co_await done;
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    co_return target;
}

}  // namespace velmarine::session
