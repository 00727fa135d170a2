#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmarine::ui {

// The app's font families, loaded from the Debian font packages at start.
inline constexpr const char *kUiFontFamily = "Lato";
inline constexpr const char *kSerifFontFamily = "DejaVu Serif";
inline constexpr const char *kEmojiFontFamily = "Noto Color Emoji";
inline constexpr const char *kIconFontFamily = "Material Icons";

struct FontLoadReport
{
    QStringList loadedFiles;
    QStringList missingFiles;  // each also warned about once, naming its package
};

struct FontFile
{
    QString path;
    QString package;  // the Debian package that installs it
};

// Adds the files to the application's font database; each missing or unreadable
// file is warned about, naming its package.
FontLoadReport addFontFiles(const QList<FontFile> &files);

// Adds every font file of the app to the application's font database (once per
// process; later calls return the first report). Missing files are warned about
// and the app goes on with Qt's fallback fonts.
const FontLoadReport &loadAppFonts();

// Fonts in logical pixels (the unit every size in our styles is given in).
// Weights are CSS-like: 400 regular, 700 bold, 800 extra bold, 900 black.
QFont appFont(double pixelSize, int weight = 400);
QFont serifFont(double pixelSize, int weight = 400, bool italic = false);
QFont iconFont(double pixelSize);

}  // namespace velmarine::ui
