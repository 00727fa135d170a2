/*
 * Holds the fixed list of lower-third records and hands them out by id. The list is built once and
 * shared by reference, and an id outside it gets the first record. Branding works on a copy, so a
 * brand colour never reaches the shared list.
 */
#include "app/looks/lower_thirds/lower_third_template.h"

namespace velmarine::looks {

namespace {

using Id = LowerThirdTemplateId;

std::array<LowerThirdTemplate, kLowerThirdTemplateCount> makeTable()
{
    // Converts the two literals to QString and keeps the argument order the same as the struct's
    // fields. The three colours share one type, so swapping two of them would still compile.
    const auto record = [](Id id, const char *name, const char *description, QRgb accent, QRgb background, QRgb text) {
        return LowerThirdTemplate{id,  QString::fromUtf8(name), QString::fromUtf8(description), accent, background,
                                  text};
    };
    // The place in this list must equal the record's id, because lookups go by place while
    // StudioLooks::lowerThird reads the id back from the record it finds. A missing record would
    // still compile and leave a default one at the end, with the id cleanMinimal. Colours written
    // as hex have alpha first, while qRgba takes it last: qRgba(248, 250, 252, 255) is 0xFFF8FAFC.
    return {
        record(Id::cleanMinimal, "Clean Minimal", "Sleek vertical accent bar with frosted liquid glass backing",
               0xFF38BDF8, 0xCC0D2E63, 0xFFFFFFFF),
        record(Id::classicBroadcast, "Classic Broadcast", "Two-tier TV studio banner with bold name & subtitle bar",
               0xFF2563EB, 0xFF1E293B, 0xFFFFFFFF),
        record(Id::royalBlackGold, "Royal Black & Gold", "Premium obsidian black & 24K metallic gold luxury frame",
               0xFFD4AF37, 0xF20A0A0E, 0xFFFFFFFF),
        record(Id::neonGlass, "Neon Glass", "Glassmorphic floating card with glowing cyan-violet border", 0xFF8B5CF6,
               0xFF06B6D4, 0xFFFFFFFF),
        record(Id::breakingNews, "Breaking News", "High-impact crimson live ticker style with angled badge", 0xFFDC2626,
               0xFFFBBF24, 0xFFFFFFFF),
        record(Id::podcastPill, "Podcast Pill", "Rounded capsule with live waveform indicator & warm accent",
               0xFFF59E0B, 0xFF18181B, 0xFFFFFFFF),
        record(Id::corporateRibbon, "Corporate Ribbon", "Executive white & emerald geometric ribbon for keynotes",
               0xFF10B981, qRgba(248, 250, 252, 255), 0xFF0F172A),
        record(Id::cyberGradient, "Cyber Gradient", "Vibrant magenta-to-indigo gradient bar with tech frame",
               0xFFEC4899, 0xFF6366F1, 0xFFFFFFFF),
        record(Id::editorialSerif, "Editorial Documentary", "Minimalist gold-ruled documentary typography overlay",
               0xFFD4AF37, 0xB3000000, 0xFFFFFFFF),
        record(Id::warmElegant, "Warm Elegant", "Ivory card with a serif name and a fine terracotta divider",
               0xFFB4693C, 0xFFF8F1E4, 0xFF3B2A1E),
        record(Id::lecture, "Lecture", "Deep green classroom plate with a graduation cap badge", 0xFFF2C94C, 0xF2123A30,
               0xFFFFFFFF),
        record(Id::socialHandle, "Social Handle", "Name card with your handle in a bright pill (type it as the title)",
               0xFFF43F72, 0xE6111118, 0xFFFFFFFF),
        record(Id::sportsSlant, "Sports Slant", "Angled match-day bars with bold italic type", 0xFFFACC15, 0xF20B1220,
               0xFFFFFFFF),
        record(Id::softPastel, "Soft Pastel", "Rounded pastel card with a friendly initials bubble", 0xFFA78BFA,
               qRgba(252, 231, 243, 255), 0xFF2E1F47),
        record(Id::newsroomSplit, "Newsroom Split",
               "Colour block with initials beside a white name bar and a dark title bar", 0xFF1D4ED8, 0xFF0F172A,
               0xFFFFFFFF),
        record(Id::fineUnderline, "Fine Underline", "Light type on the picture with one thin line, no box",
               qRgba(125, 211, 252, 255), 0x00000000, 0xFFFFFFFF),
        record(Id::goldSeal, "Gold Seal", "Gold initials medallion on a midnight blue plate", 0xFFD4AF37, 0xF20D1530,
               0xFFFFFFFF),
    };
}

}  // namespace

const std::array<LowerThirdTemplate, kLowerThirdTemplateCount> &lowerThirdTemplates()
{
    // Made on the first call and kept for the rest of the program, so references to its records
    // stay valid.
    static const auto table = makeTable();
    return table;
}

const LowerThirdTemplate &lowerThirdTemplateFor(LowerThirdTemplateId id)
{
    const int index = int(id);
    const auto &table = lowerThirdTemplates();
    // 9 gives Warm Elegant; -1 and 17 give Clean Minimal. This fallback differs from
    // lowerThirdDesignIndex, which sends such values to the last design.
    return index >= 0 && index < kLowerThirdTemplateCount ? table[std::size_t(index)] : table.front();
}

// Replaces the accent alone, alpha included. Lecture with the brand colour 0xFF0000FF keeps its
// background 0xF2123A30 and its white text.
LowerThirdTemplate withBrandAccent(const LowerThirdTemplate &record, std::optional<QRgb> brandColor)
{
    if (!brandColor)
        return record;
    LowerThirdTemplate branded = record;
    branded.accent = *brandColor;
    return branded;
}

}  // namespace velmarine::looks
