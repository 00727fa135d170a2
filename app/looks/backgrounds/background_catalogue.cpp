/*
 * Answers what a background mode is called, which group it belongs to and what it is drawn from,
 * out of one constant table indexed by the mode's value. Lookups of label, picture, gradient and
 * scene flag go through a single bounds-checked accessor, while the group is worked out from
 * ranges of the enum. A row has a picture, a painted scene or neither, never both, and always has
 * a gradient to fall back on.
 */
#include "app/looks/backgrounds/background_catalogue.h"

#include <array>

namespace velmarine::looks {

namespace {

using Mode = VirtualBackgroundMode;

// Room for three colours, of which only the first count are valid; a two-colour gradient leaves a
// zero in the last place that readers must not use.
struct Gradient
{
    std::array<QRgb, 3> colours;
    int count;
};

// One row of the table. The strings are literals, so the pointers stay valid for the whole run.
struct Entry
{
    const char *label;
    const char *asset;  // null: no picture
    Gradient gradient;
    bool scene = false;  // drawn by the scene painter
};

constexpr Gradient two(QRgb a, QRgb b)
{
    return {{a, b, 0}, 2};
}

constexpr Gradient three(QRgb a, QRgb b, QRgb c)
{
    return {{a, b, c}, 3};
}

// Shared by the photo rows, where it shows only if the picture cannot be loaded.
constexpr Gradient kPhotoGradient = two(0x3A3F55, 0x8A7B6C);

// In catalogue order; the index is the mode's.
constexpr std::array<Entry, kVirtualBackgroundModeCount> kEntries{{
    {"Studio (default)", nullptr, three(0xB8C0FF, 0xD8B4FE, 0xBDE0FE)},
    {"Soft blur", nullptr, two(0x818CF8, 0xC084FC)},
    {"Deep blur", nullptr, two(0x6366F1, 0xA855F7)},
    {"Forest valley", "assets/bg-nature.jpg", two(0x14532D, 0xCA8A04)},
    {"Misty forest", nullptr, two(0x1F4D3A, 0x9FB8AD), true},
    {"Sunset mountains", nullptr, two(0xFB923C, 0x7C3AED), true},
    {"Ocean beach", nullptr, two(0x38BDF8, 0xFDE68A), true},
    {"Sunny meadow", nullptr, two(0x86EFAC, 0x38BDF8), true},
    {"Podcast studio", "assets/bg-podcast-studio.jpg", two(0x451A03, 0xB45309)},
    {"Neon studio", nullptr, two(0x0F172A, 0xD946EF), true},
    {"Modern loft", nullptr, two(0xE7E5E4, 0x78716C), true},
    {"News desk", nullptr, two(0x1E3A8A, 0xDC2626), true},
    {"Black & gold", nullptr, three(0x08080C, 0x1F1707, 0xD4AF37), true},
    {"Dark studio", nullptr, two(0x16171D, 0x212121), true},
    {"Warm minimalist", "assets/backgrounds/warm_minimalist.jpg", kPhotoGradient},
    {"Teal living room", "assets/backgrounds/teal_living_room.jpg", kPhotoGradient},
    {"Lit bookshelf", "assets/backgrounds/lit_bookshelf.jpg", kPhotoGradient},
    {"Neutral panels", "assets/backgrounds/neutral_panels.jpg", kPhotoGradient},
    {"Neutral lounge", "assets/backgrounds/neutral_lounge.jpg", kPhotoGradient},
    {"Cottage door", "assets/backgrounds/cottage_door.jpg", kPhotoGradient},
    {"Flower garden", "assets/backgrounds/flower_garden.jpg", kPhotoGradient},
    {"Garden pergola", "assets/backgrounds/garden_pergola.jpg", kPhotoGradient},
    {"Front porch", "assets/backgrounds/front_porch.jpg", kPhotoGradient},
    {"News set", "assets/backgrounds/news_set.jpg", kPhotoGradient},
    {"Bus stop", "assets/backgrounds/bus_stop.jpg", kPhotoGradient},
    {"Soft gallery", "assets/backgrounds/soft_gallery.jpg", kPhotoGradient},
    {"Modern lounge", "assets/backgrounds/modern_lounge.jpg", kPhotoGradient},
    {"Classroom", "assets/backgrounds/classroom.jpg", kPhotoGradient},
    {"Library", "assets/backgrounds/library.jpg", kPhotoGradient},
    {"Cafe corner", "assets/backgrounds/cafe_corner.jpg", kPhotoGradient},
    {"Executive office", "assets/backgrounds/executive_office.jpg", kPhotoGradient},
    {"Mountain lake", "assets/backgrounds/mountain_lake.jpg", kPhotoGradient},
    {"Navy stage", "assets/backgrounds/navy_stage.jpg", kPhotoGradient},
    {"Amber podcast", "assets/backgrounds/amber_podcast.jpg", kPhotoGradient},
}};

// A value below zero or past the end reads row 0, so callers always get a valid row and need no
// check of their own. Inserting a row without the matching enum value would shift the look of
// every mode after it.
const Entry &entryOf(Mode mode)
{
    const int index = int(mode);
    return kEntries[index >= 0 && index < kVirtualBackgroundModeCount ? std::size_t(index) : 0];
}

}  // namespace

QString toString(BackgroundCategory category)
{
    static constexpr std::array<const char *, 4> kNames{"basic", "nature", "studio", "photo"};
    const int index = int(category);
    // An unknown value prints its number instead of a name: 7 gives "BackgroundCategory.7".
    return QStringLiteral("BackgroundCategory.")
        + (index >= 0 && index < int(kNames.size()) ? QLatin1String(kNames[std::size_t(index)])
                                                    : QString::number(index));
}

QString backgroundLabel(VirtualBackgroundMode mode)
{
    return QString::fromUtf8(entryOf(mode).label);
}

// Relies on the enum keeping each group contiguous and in table order: 3 to 7 are nature, 8 to 13
// studio, and 14 up to the end photo. Sunny meadow, at 7, fails the first two tests and passes the
// third. What is left, the plain look, the two blurs and values outside the table, is basic. A new
// mode must go inside its group's range, and the named bounds must follow if it becomes the first
// or last.
BackgroundCategory backgroundCategoryOf(VirtualBackgroundMode mode)
{
    const int index = int(mode);
    if (index >= int(Mode::photoWarmMinimalist) && index < kVirtualBackgroundModeCount)
        return BackgroundCategory::photo;
    if (index >= int(Mode::podcastInterior) && index <= int(Mode::studioDark))
        return BackgroundCategory::studio;
    if (index >= int(Mode::natureForest) && index <= int(Mode::meadow))
        return BackgroundCategory::nature;
    return BackgroundCategory::basic;
}

bool isPhotoBackground(VirtualBackgroundMode mode)
{
    return backgroundCategoryOf(mode) == BackgroundCategory::photo;
}

std::optional<QString> backgroundAssetPath(VirtualBackgroundMode mode)
{
    const char *asset = entryOf(mode).asset;
    // Having no picture is a normal answer here; whether the file can be read is found out only
    // when it is decoded.
    if (!asset)
        return std::nullopt;
    return QString::fromLatin1(asset);
}

QList<QColor> backgroundGradientColors(VirtualBackgroundMode mode)
{
    QList<QColor> colours;
    const Gradient &gradient = entryOf(mode).gradient;
    // Stops at count, so the unused third place never shows up as black. The table's values have
    // no alpha byte, but fromRgb ignores alpha and makes the colours opaque.
    for (int i = 0; i < gradient.count; ++i)
        colours.append(QColor::fromRgb(gradient.colours[std::size_t(i)]));
    return colours;
}

bool hasFullScene(VirtualBackgroundMode mode)
{
    return entryOf(mode).scene;
}

}  // namespace velmarine::looks
