/*
 * Registers the app's font files with Qt and builds fonts from their families. The functions that
 * build a font load the files first, so callers need no loading step of their own; the work is
 * done on the first call and its report is kept. A file that fails to load is logged and reported,
 * and the rest still load. QFontDatabase needs a QGuiApplication, so one must exist before the
 * first font is requested.
 */
#include "app/ui/theme/app_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace velmarine::ui {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "velmarine.fonts")

struct PackagedFont
{
    const char *path;
    const char *package;
};

// Each file is paired with the package named in the warning when it cannot be loaded. The array's
// length follows from the list, so an entry can be added without changing a count.
constexpr std::array kFontFiles{
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Hairline.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Thin.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Light.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Italic.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Medium.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Semibold.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-BoldItalic.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Heavy.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-Black.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/lato/Lato-BlackItalic.ttf", "fonts-lato"},
    PackagedFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts-dejavu-core"},
    PackagedFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
    PackagedFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", "fonts-dejavu-extra"},
    PackagedFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf", "fonts-dejavu-extra"},
    PackagedFont{"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "fonts-noto-color-emoji"},
    PackagedFont{"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
                 "fonts-material-design-icons-iconfont"},
};

FontLoadReport loadOnce()
{
    QList<FontFile> files;
    for (const auto &font : kFontFiles)
        files.append({QString::fromLatin1(font.path), QString::fromLatin1(font.package)});
    return addFontFiles(files);
}

QFont::Weight qtWeight(int cssWeight)
{
    // Qt's weights use the same scale as CSS here, so a clamp and a cast are enough: 700 stays 700
    // and 950 becomes 900.
    return QFont::Weight(std::clamp(cssWeight, 100, 900));
}

// Every size in our styles is a logical pixel; Qt's logical DPI is 96.
double pointsFromPixels(double pixels)
{
    // 14 pixels become 10.5 points, which are 14 pixels again at 96 DPI.
    return pixels * 72.0 / 96.0;
}

}  // namespace

FontLoadReport addFontFiles(const QList<FontFile> &files)
{
    FontLoadReport report;
    for (const auto &file : files) {
        // addApplicationFont() returns a negative id for a file it cannot load, so an unreadable
        // font is reported in the same way as an absent one.
        if (QFile::exists(file.path) && QFontDatabase::addApplicationFont(file.path) >= 0) {
            report.loadedFiles.append(file.path);
            continue;
        }
        report.missingFiles.append(file.path);
        qCWarning(lcFonts).noquote() << "Font missing:" << file.path << "- install the Debian package" << file.package
                                     << "; falling back to the system fonts";
    }
    return report;
}

const FontLoadReport &loadAppFonts()
{
    // The static is initialised once, even if several threads call at the same time, and the
    // returned reference stays valid while the program runs.
    static const FontLoadReport report = loadOnce();
    return report;
}

QFont appFont(double pixelSize, int weight)
{
    loadAppFonts();
    QFont font;
    // Qt tries the families in order, so a character the first one lacks, such as an emoji, can
    // come from the second.
    font.setFamilies({QString::fromLatin1(kUiFontFamily), QString::fromLatin1(kEmojiFontFamily)});
    // Points can be fractional while QFont's pixel size is an integer, so a size of 13.5 pixels is
    // kept, as 10.125 points.
    font.setPointSizeF(pointsFromPixels(pixelSize));
    font.setWeight(qtWeight(weight));
    return font;
}

QFont serifFont(double pixelSize, int weight, bool italic)
{
    loadAppFonts();
    QFont font;
    font.setFamilies({QString::fromLatin1(kSerifFontFamily), QString::fromLatin1(kEmojiFontFamily)});
    font.setPointSizeF(pointsFromPixels(pixelSize));
    font.setWeight(qtWeight(weight));
    font.setItalic(italic);
    return font;
}

QFont iconFont(double pixelSize)
{
    loadAppFonts();
    // Icons are looked up in this one family, with no emoji family behind it and at the default
    // weight.
    QFont font(QString::fromLatin1(kIconFontFamily));
    font.setPointSizeF(pointsFromPixels(pixelSize));
    return font;
}

}  // namespace velmarine::ui
