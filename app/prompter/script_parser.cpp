#include "app/prompter/script_parser.h"

#include <QRegularExpression>

#include <array>

#include "app/core/speaker_card.h"

namespace velmarine::prompter {

namespace {

// Script lines follow the rules of the JavaScript-style pattern the format was
// made with, not PCRE's defaults: white space is ECMAScript's (with U+FEFF,
// without U+0085), and "." stops at every line terminator, so a line that
// still holds a CR, U+2028 or U+2029 between its words is not a tagged line.
// Written as explicit classes so no matching option can change them.
const QString kSpace = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");
const QString kNotTerminator = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");

const QRegularExpression &taggedLine()
{
    // "[tag]", optional white space and colon, then the words to the end.
    static const QRegularExpression pattern(QStringLiteral("^\\[([^\\]]+)\\]") + kSpace + QStringLiteral("*:?") + kSpace
                                            + QStringLiteral("*(") + kNotTerminator + QStringLiteral("*)\\z"));
    return pattern;
}

// Trimming also drops a byte-order mark, which QChar::isSpace does not count
// (a script pasted from a file may start with one).
bool isTrimmed(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// The first rule that holds gives the key; the order is part of the format
// ("Guest 2" holds a 2 and so is the second speaker).
QString keyForTag(const QString &tag)
{
    struct Rule
    {
        std::array<const char *, 2> needles;
        const char *key;
    };
    static constexpr std::array<Rule, 4> kRules{{
        {{"2", "guest 1"}, "speaker_2"},
        {{"3", "guest 2"}, "speaker_3"},
        {{"4", "guest 3"}, "speaker_4"},
        {{"all", "both"}, "all"},
    }};
    const QString lower = tag.toLower();
    for (const Rule &rule : kRules) {
        for (const char *needle : rule.needles) {
            if (lower.contains(QLatin1String(needle)))
                return QString::fromLatin1(rule.key);
        }
    }
    return kFirstSpeakerKey;
}

ScriptLine makeLine(const QString &key, const QString &label, const QString &text)
{
    return ScriptLine{key, label, text, speakerKeyColor(key)};
}

}  // namespace

QHash<QString, QString> speakerNamesFor(const QList<core::SpeakerCard> &cards)
{
    QHash<QString, QString> names;
    for (qsizetype j = 0; j < cards.size(); ++j)
        names.insert(QStringLiteral("speaker_%1").arg(j + 1), cards[j].name());
    names.insert(kAllSpeakersKey, QStringLiteral("All Speakers"));
    return names;
}

QList<ScriptLine> parseScript(const QString &text, const QHash<QString, QString> &speakerNames)
{
    QList<ScriptLine> lines;
    for (const QStringView piece : QStringView(text).split(QLatin1Char('\n'))) {
        const QString line = trimmed(piece);
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = taggedLine().match(line);
        if (!match.hasMatch()) {
            lines.append(
                makeLine(kFirstSpeakerKey, speakerNames.value(kFirstSpeakerKey, QStringLiteral("Speaker 1")), line));
            continue;
        }
        const QString tag = trimmed(match.capturedView(1));
        const QString key = keyForTag(tag);
        lines.append(makeLine(key, speakerNames.value(key, tag), trimmed(match.capturedView(2))));
    }
    return lines;
}

}  // namespace velmarine::prompter
