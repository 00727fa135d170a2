#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace velmarine::looks {

// Decodes a packaged background picture (an asset path of the catalogue,
// "assets/…"), `cacheWidth` pixels wide with its height in proportion when
// given, else at its own size. A missing or undecodable file gives a null
// image (and one warning line).
QImage loadBackgroundPicture(const QString &assetPath, std::optional<int> cacheWidth);

// Where the packaged file lies for Qt's file access: the resource path.
QString backgroundResourcePath(const QString &assetPath);

}  // namespace velmarine::looks
