#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace velmarine::core {

// The colour of each stage panel's speaker, by panel index 0..3.
inline constexpr std::array<QRgb, 4> kSpeakerColors{0xFF7CE8FF, 0xFFF59E0B, 0xFF10B981, 0xFFEC4899};
inline constexpr QRgb kDefaultSpeakerColor = 0xFF6366F1;

// Initials of a display name: the first letter of a single word, or the first
// letters of the first and last words, upper-cased; "VL" for an empty name.
// A letter is a whole code point, so "ß" gives "SS" and an emoji stays whole.
QString speakerInitials(const QString &name);

// The person shown in one stage panel. Immutable: a change is a new card made
// with copyWith, which keeps id and colour and recomputes the initials.
class SpeakerCard
{
public:
    struct Changes
    {
        std::optional<QString> name = std::nullopt;
        std::optional<QString> title = std::nullopt;
        std::optional<QString> contact = std::nullopt;
        std::optional<bool> speaking = std::nullopt;
        std::optional<bool> showLowerThird = std::nullopt;
    };

    SpeakerCard(QString id, QString name, QString title, QString contact, bool speaking = false,
                bool showLowerThird = true, QRgb color = kDefaultSpeakerColor,
                std::optional<QString> initials = std::nullopt);

    // "speaker_" followed by the panel number from 1.
    static QString idForPanel(int index);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &title() const { return m_title; }
    // E-mail address or phone number of an invited guest, "" otherwise.
    const QString &contact() const { return m_contact; }
    bool speaking() const { return m_speaking; }
    bool showLowerThird() const { return m_showLowerThird; }
    QRgb color() const { return m_color; }
    const QString &initials() const { return m_initials; }

    SpeakerCard copyWith(const Changes &changes) const;

    bool operator==(const SpeakerCard &) const = default;

private:
    QString m_id;
    QString m_name;
    QString m_title;
    QString m_contact;
    bool m_speaking;
    bool m_showLowerThird;
    QRgb m_color;
    QString m_initials;
};

}  // namespace velmarine::core
