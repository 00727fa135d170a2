#include "app/looks/backgrounds/background_picture.h"

#include <QImageReader>

#include <cmath>
#include <mutex>

#include "app/looks/looks_log.h"

// The pictures are compiled into this static library; naming their
// registration here makes the linker keep it (it cannot stand in a namespace).
static void registerBackgroundPictures()
{
    Q_INIT_RESOURCE(backgrounds);
}

namespace velmarine::looks {

QString backgroundResourcePath(const QString &assetPath)
{
    static std::once_flag registered;
    std::call_once(registered, registerBackgroundPictures);
    return QStringLiteral(":/") + assetPath;
}

QImage loadBackgroundPicture(const QString &assetPath, std::optional<int> cacheWidth)
{
    QImageReader reader(backgroundResourcePath(assetPath));
    if (cacheWidth && *cacheWidth > 0) {
        const QSize own = reader.size();
        if (own.isValid() && own.width() > 0)
            reader.setScaledSize(
                QSize(*cacheWidth, std::max(1, int(std::lround(double(own.height()) * *cacheWidth / own.width())))));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcLooks) << "background picture" << assetPath << "unreadable:" << reader.errorString();
        return {};
    }
    // The painter's fast path for an opaque picture.
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace velmarine::looks
