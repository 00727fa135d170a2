#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "app/prompter/script_line.h"

namespace velmarine::core {
class SpeakerCard;
}

namespace velmarine::prompter {

// Speaker key to name: "speaker_<n>" for every card in the list (also cards
// beyond the panel count), and "all" to "All Speakers".
QHash<QString, QString> speakerNamesFor(const QList<core::SpeakerCard> &cards);

// Splits the script into its non-blank lines and gives each a speaker from
// its leading "[tag]:" (a line without one belongs to the first speaker). The
// label is the speaker's name when there is one, else the tag as written.
// Never fails.
QList<ScriptLine> parseScript(const QString &text, const QHash<QString, QString> &speakerNames);

}  // namespace velmarine::prompter
