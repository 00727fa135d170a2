/*
 * Builds speaker cards and derives their initials from the name whenever none are passed in.
 */
#include "app/core/speaker_card.h"

#include <QRegularExpression>

namespace velmarine::core {

namespace {

QString firstLetterUpper(const QString &word)
{
    // A character outside the basic plane takes two QChars, so both must be taken or half a
    // surrogate pair would remain.
    const int length = word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate() ? 2 : 1;
    return word.left(length).toUpper();
}

}  // namespace

QString speakerInitials(const QString &name)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // Trimming first keeps a leading space from producing an empty first part. An empty name still
    // splits into one empty part, hence the second test below.
    const QStringList parts = name.trimmed().split(whitespace);
    if (parts.isEmpty() || parts.first().isEmpty())
        return QStringLiteral("VL");
    if (parts.size() == 1)
        return firstLetterUpper(parts.first());
    // Middle words are skipped: "Mary Ann Lee" gives "ML".
    return firstLetterUpper(parts.first()) + firstLetterUpper(parts.last());
}

// The initials are computed from m_name, since the name parameter has already been moved from;
// m_name must stay declared before m_initials.
SpeakerCard::SpeakerCard(QString id, QString name, QString title, QString contact, bool speaking, bool showLowerThird,
                         QRgb color, std::optional<QString> initials)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_title(std::move(title))
    , m_contact(std::move(contact))
    , m_speaking(speaking)
    , m_showLowerThird(showLowerThird)
    , m_color(color)
    , m_initials(initials ? std::move(*initials) : speakerInitials(m_name))
{
}

QString SpeakerCard::idForPanel(int index)
{
    return QStringLiteral("speaker_%1").arg(index + 1);
}

SpeakerCard SpeakerCard::copyWith(const Changes &changes) const
{
    // No initials are passed, so ones given explicitly to the old card are replaced by derived
    // ones.
    return SpeakerCard(m_id, changes.name.value_or(m_name), changes.title.value_or(m_title),
                       changes.contact.value_or(m_contact), changes.speaking.value_or(m_speaking),
                       changes.showLowerThird.value_or(m_showLowerThird), m_color);
}

}  // namespace velmarine::core
