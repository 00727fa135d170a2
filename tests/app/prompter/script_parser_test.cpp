// The script format: how lines split, which speaker a tag names, and the
// labels and colours the lines get.
#include <gtest/gtest.h>

#include <QHash>
#include <QList>

#include "app/core/speaker_card.h"
#include "app/prompter/script_parser.h"

using velmarine::core::SpeakerCard;
using namespace velmarine::prompter;

namespace {

// The two cards a studio starts with.
QHash<QString, QString> defaultNames()
{
    return speakerNamesFor(
        {SpeakerCard(SpeakerCard::idForPanel(0), QStringLiteral("You"), QStringLiteral("Host"), {}),
         SpeakerCard(SpeakerCard::idForPanel(1), QStringLiteral("Guest 2"), QStringLiteral("Guest"), {})});
}

struct LineCase
{
    const char *line;  // UTF-8
    const char *key;
    const char *label;
    const char *text;
};

void expectLine(const LineCase &c, const QHash<QString, QString> &names)
{
    const QString line = QString::fromUtf8(c.line);
    SCOPED_TRACE(line.toStdString());
    const QList<ScriptLine> lines = parseScript(line, names);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].speakerKey, QString::fromUtf8(c.key));
    EXPECT_EQ(lines[0].speakerLabel, QString::fromUtf8(c.label));
    EXPECT_EQ(lines[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(lines[0].color, speakerKeyColor(lines[0].speakerKey));
}

TEST(ScriptParser, ExampleLinesWithTheDefaultCards)
{
    const LineCase cases[] = {
        {"[Speaker 1]: Welcome", "speaker_1", "You", "Welcome"},
        {"[Guest 1] Hi there", "speaker_2", "Guest 2", "Hi there"},
        {"[Speaker 12]: Next", "speaker_2", "Guest 2", "Next"},
        {"[Sally]: Hello", "all", "All Speakers", "Hello"},
        {"[Host]: Hello", "speaker_1", "You", "Hello"},
        {"[Speaker 3]: Hello", "speaker_3", "Speaker 3", "Hello"},
        {"[Both]:", "all", "All Speakers", ""},
        {"Just a sentence.", "speaker_1", "You", "Just a sentence."},
        {"[]: Hello", "speaker_1", "You", "[]: Hello"},
        {"[ ]: Hello", "speaker_1", "You", "Hello"},
    };
    for (const LineCase &c : cases)
        expectLine(c, defaultNames());
}

// The first rule that holds wins, tested 2, 3, 4, then all/both; tags are
// compared in lower case and labelled as written when no card has the key.
TEST(ScriptParser, TagsPickTheFirstRuleThatHolds)
{
    const LineCase cases[] = {
        {"[Guest 1]: a", "speaker_2", "Guest 2", "a"},
        {"[Guest 2]: a", "speaker_2", "Guest 2", "a"},  // holds a 2 before "guest 2" is tried
        {"[Guest 3]: a", "speaker_3", "Guest 3", "a"},  // holds a 3
        {"[guest 1]: a", "speaker_2", "Guest 2", "a"},
        {"[GUEST 1]: a", "speaker_2", "Guest 2", "a"},
        {"[Room 4B]: a", "speaker_4", "Room 4B", "a"},
        {"[Speaker 4]: a", "speaker_4", "Speaker 4", "a"},
        {"[SPEAKER 3]: a", "speaker_3", "SPEAKER 3", "a"},
        {"[Hallway]: a", "all", "All Speakers", "a"},
        {"[Bothwell]: a", "all", "All Speakers", "a"},
        {"[ALL]: a", "all", "All Speakers", "a"},
        {"[All 3]: a", "speaker_3", "All 3", "a"},  // digits before all
        {"[  Speaker 2  ] : a", "speaker_2", "Guest 2", "a"},
        {"[Moderator]: a", "speaker_1", "You", "a"},
    };
    for (const LineCase &c : cases)
        expectLine(c, defaultNames());
}

// White space is the script format's own: trimming also drops a byte-order
// mark, the gap after the tag takes ECMAScript's white space and line
// terminators but not U+0085, and the words may hold no line terminator.
TEST(ScriptParser, WhiteSpaceAndLineTerminators)
{
    const LineCase cases[] = {
        {"\xEF\xBB\xBF[Speaker 2]: Hi", "speaker_2", "Guest 2", "Hi"},
        {"[Speaker 2]: Hi\xEF\xBB\xBF", "speaker_2", "Guest 2", "Hi"},
        {"  \t[Speaker 2]   :   Hi there  ", "speaker_2", "Guest 2", "Hi there"},
        {"[Speaker 2]Hi", "speaker_2", "Guest 2", "Hi"},
        {"[Speaker 2]: : Hi", "speaker_2", "Guest 2", ": Hi"},
        {"[Speaker 2]:\u00A0\u3000Hi", "speaker_2", "Guest 2", "Hi"},
        {"[Speaker 2]:\u2028Hi", "speaker_2", "Guest 2", "Hi"},  // the gap may hold a terminator
        {"[Speaker 2]: Hi\u2028there", "speaker_1", "You", "[Speaker 2]: Hi\u2028there"},
        {"[Speaker 2]: Hi\u2029there", "speaker_1", "You", "[Speaker 2]: Hi\u2029there"},
        {"[Speaker 2]: Hi\rthere", "speaker_1", "You", "[Speaker 2]: Hi\rthere"},
        {"[Speaker 2]\u0085: Hi", "speaker_2", "Guest 2", ": Hi"},  // not white space after the tag
        {"[Speaker\r2]: Hi", "speaker_2", "Guest 2", "Hi"},         // the tag may hold anything but ]
    };
    for (const LineCase &c : cases)
        expectLine(c, defaultNames());
}

TEST(ScriptParser, SplitsOnLineFeedsAndDropsBlankLines)
{
    const QString lf = QStringLiteral("[Speaker 1]: One\n\n   \n[All]: Two\n\t\nThree\n");
    QString crlf = lf;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QList<ScriptLine> lines = parseScript(lf, defaultNames());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, QStringLiteral("One"));
    EXPECT_EQ(lines[1].speakerKey, kAllSpeakersKey);
    EXPECT_EQ(lines[2].text, QStringLiteral("Three"));
    EXPECT_EQ(parseScript(crlf, defaultNames()), lines) << "CR LF line ends parse like LF";

    for (const char *blank : {"", "\n", " \n\t\n\r\n", "\r", "\xEF\xBB\xBF"})
        EXPECT_TRUE(parseScript(QString::fromUtf8(blank), defaultNames()).isEmpty()) << blank;
    // A lone CR does not split: the two parts stay one untagged line.
    EXPECT_EQ(parseScript(QStringLiteral("[A]: x\r[B]: y"), defaultNames()).size(), 1);
}

TEST(ScriptParser, LabelsComeFromTheCardsOrTheTag)
{
    // Every card of the list counts, and a card's name is used as stored.
    const QHash<QString, QString> names = speakerNamesFor(
        {SpeakerCard(QStringLiteral("speaker_1"), QStringLiteral("ana"), {}, {}),
         SpeakerCard(QStringLiteral("speaker_2"), QString(), {}, {}),
         SpeakerCard(QStringLiteral("speaker_3"), QStringLiteral("Robin Sample"), {}, {})});
    EXPECT_EQ(names.value(QStringLiteral("all")), QStringLiteral("All Speakers"));
    expectLine({"[Speaker 3]: a", "speaker_3", "Robin Sample", "a"}, names);
    expectLine({"[Guest 1]: a", "speaker_2", "", "a"}, names);
    expectLine({"plain", "speaker_1", "ana", "plain"}, names);

    // Without any names: the tag as written, and "Speaker 1" for an untagged line.
    const QHash<QString, QString> none;
    expectLine({"plain", "speaker_1", "Speaker 1", "plain"}, none);
    expectLine({"[Host]: a", "speaker_1", "Host", "a"}, none);
    expectLine({"[both of us]: a", "all", "both of us", "a"}, none);
}

TEST(ScriptParser, SpeakerColours)
{
    EXPECT_EQ(speakerKeyColor(QStringLiteral("speaker_1")), 0xFF38BDF8u);
    EXPECT_EQ(speakerKeyColor(QStringLiteral("speaker_2")), 0xFFF43F5Eu);
    EXPECT_EQ(speakerKeyColor(QStringLiteral("speaker_3")), 0xFF10B981u);
    EXPECT_EQ(speakerKeyColor(QStringLiteral("speaker_4")), 0xFFF59E0Bu);
    EXPECT_EQ(speakerKeyColor(QStringLiteral("all")), 0xFFA855F7u);
    EXPECT_EQ(speakerKeyColor(QStringLiteral("speaker_9")), 0xFF38BDF8u);
}

}  // namespace
