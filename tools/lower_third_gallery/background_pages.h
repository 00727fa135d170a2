#pragma once

#include <QDir>
#include <QJsonObject>

// The backgrounds page of the gallery: every virtual background as the
// picker's tile (backgrounds.png) and each painted scene alone at 1280 x 720
// (scene-<mode>.png). Returns what it wrote for the manifest, or an empty
// object when a file could not be written.
QJsonObject writeBackgroundPages(const QDir &out);
