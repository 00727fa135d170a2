#include "host/app_library.h"

#include <QCoreApplication>
#include <QLibrary>

namespace velmarine::host {

QString defaultAppLibraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libvelmarine-app.so");
}

AppEntryFunction loadAppLibrary(const QString &path, QString *error)
{
    // Stays loaded for the life of the process (a QLibrary object does not unload
    // when it is destroyed): the root view's code lives in it.
    QLibrary library(path);
    if (!library.load()) {
        *error = QStringLiteral("Cannot load the app library %1: %2").arg(path, library.errorString());
        return nullptr;
    }
    auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(kAppEntrySymbol));
    if (!entry) {
        *error = QStringLiteral("The app library %1 has no entry %2: %3")
                     .arg(path, QString::fromLatin1(kAppEntrySymbol), library.errorString());
        library.unload();
        return nullptr;
    }
    return entry;
}

}  // namespace velmarine::host
