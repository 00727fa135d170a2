#pragma once

#include <QColor>
#include <QString>

namespace velmarine::prompter {

// The speaker keys a line can have: one per stage panel and one for everybody.
inline const QString kAllSpeakersKey = QStringLiteral("all");
inline const QString kFirstSpeakerKey = QStringLiteral("speaker_1");

// The colour of a speaker key's lines and chips; an unknown key takes the
// first speaker's.
QRgb speakerKeyColor(const QString &key);

// One line of the script, as the parser makes it.
struct ScriptLine
{
    QString speakerKey;    // "speaker_1" .. "speaker_4" or "all"
    QString speakerLabel;  // shown on the line's chip
    QString text;          // the words to read; may be empty
    QRgb color = 0;

    bool operator==(const ScriptLine &) const = default;
};

}  // namespace velmarine::prompter
