// Paints the background pictures the app ships, 1920 x 1080 JPEGs at quality
// 85, under the given assets folder:
//   velmarine-background-painter assets
// Each picture is painted from the same seed every time, so running it again
// gives the same files.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

#include "tools/background_painter/room_kit.h"
#include "tools/background_painter/scenes.h"

using namespace background_painter;

namespace {

// A plain function pointer lets the whole table be constexpr, and it forces one signature on all
// scenes, including those that draw no random numbers.
struct Picture
{
    const char *path;  // under the assets folder
    void (*paint)(QPainter &, QRandomGenerator &);
};

// An entry's position is also its seed: the first row gets 17 and the last, at index 21, gets 38.
// Add new pictures at the end, because inserting or reordering rows reseeds those that move and
// changes whatever they draw at random.
constexpr Picture kPictures[]{
    {"bg-nature.jpg", forestValley},
    {"bg-podcast-studio.jpg", podcastStudio},
    {"backgrounds/warm_minimalist.jpg", warmMinimalist},
    {"backgrounds/teal_living_room.jpg", tealLivingRoom},
    {"backgrounds/lit_bookshelf.jpg", litBookshelf},
    {"backgrounds/neutral_panels.jpg", neutralPanels},
    {"backgrounds/neutral_lounge.jpg", neutralLounge},
    {"backgrounds/cottage_door.jpg", cottageDoor},
    {"backgrounds/flower_garden.jpg", flowerGarden},
    {"backgrounds/garden_pergola.jpg", gardenPergola},
    {"backgrounds/front_porch.jpg", frontPorch},
    {"backgrounds/news_set.jpg", newsSet},
    {"backgrounds/bus_stop.jpg", busStop},
    {"backgrounds/soft_gallery.jpg", softGallery},
    {"backgrounds/modern_lounge.jpg", modernLounge},
    {"backgrounds/classroom.jpg", classroom},
    {"backgrounds/library.jpg", library},
    {"backgrounds/cafe_corner.jpg", cafeCorner},
    {"backgrounds/executive_office.jpg", executiveOffice},
    {"backgrounds/mountain_lake.jpg", mountainLake},
    {"backgrounds/navy_stage.jpg", navyStage},
    {"backgrounds/amber_podcast.jpg", amberPodcast},
};

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication is built, since that is when Qt picks its platform
    // plugin. It replaces a value already in the environment, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    for (std::size_t i = 0; i < std::size(kPictures); ++i) {
        const Picture &picture = kPictures[i];
        QImage image(int(kWidth), int(kHeight), QImage::Format_RGB32);
        // A new QImage holds uninitialised memory; filling it gives a defined colour to pixels a
        // scene leaves uncovered.
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the image is encoded, and a fresh painter
            // per picture keeps one scene's pen, brush or clip out of the next.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QRandomGenerator random(quint32(17 + i));
            picture.paint(p, random);
        }
        const QString file = assets.filePath(QString::fromLatin1(picture.path));
        // Creates the backgrounds folder when it is missing. The result is not checked here; a
        // folder that could not be made shows up as a failed write below.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImageWriter writer(file, "jpeg");
        writer.setQuality(85);
        writer.setOptimizedWrite(true);
        // The first failure stops the run with 1, leaving the pictures already written in place; 2
        // is kept for a missing argument.
        if (!writer.write(image)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
            return 1;
        }
        std::printf("%s %lld bytes\n", qPrintable(file), QFileInfo(file).size());
    }
    return 0;
}
