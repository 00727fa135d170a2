/*
 * Gives each speaker key the fixed, fully opaque colour that marks its lines.
 */
#include "app/prompter/script_line.h"

#include <array>
#include <utility>

namespace velmarine::prompter {

QRgb speakerKeyColor(const QString &key)
{
    static const std::array<std::pair<QString, QRgb>, 5> kColors{{
        {kFirstSpeakerKey, 0xFF38BDF8},
        {QStringLiteral("speaker_2"), 0xFFF43F5E},
        {QStringLiteral("speaker_3"), 0xFF10B981},
        {QStringLiteral("speaker_4"), 0xFFF59E0B},
        {kAllSpeakersKey, 0xFFA855F7},
    }};
    for (const auto &[name, color] : kColors) {
        if (name == key)
            return color;
    }
    // The first speaker's entry must stay at the front of the table, because unknown keys fall
    // back to it.
    return kColors.front().second;
}

}  // namespace velmarine::prompter
