/*
 * Drives the reading of a script: the typed text is parsed into lines, one of them is current, and
 * the stage's cards carry the speaking flags for that line. Public actions change the state first,
 * mark the speakers where the line may have moved, and emit changed() last, so listeners read a
 * finished state. Names flow the other way: a change on the stage comes in through followCards(),
 * which parses the text again with the new names. The countdown leads into automatic scrolling, of
 * which only the on/off state is kept here.
 */
#include "app/prompter/teleprompter.h"

#include <algorithm>
#include <chrono>

#include "app/core/stage_layout.h"
#include "app/prompter/prompter_log.h"
#include "app/prompter/saved_scripts.h"
#include "app/prompter/script_parser.h"
#include "platform/util/clock_timer.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::prompter {

// A null clock is replaced by the system's before the countdown timer gets it; m_clock is
// therefore declared ahead of m_countdownTimer. The stage is held by reference and has to stay
// alive as long as this object is used.
Teleprompter::Teleprompter(core::StageLayout &stage, std::shared_ptr<util::MonotonicClock> clock, QObject *parent)
    : core::TeleprompterControls(parent)
    , m_stage(stage)
    , m_clock(clock ? std::move(clock) : util::MonotonicClock::system())
    , m_countdownTimer(std::make_unique<util::ClockTimer>(m_clock))
    , m_scriptText(defaultScript())
{
    connect(m_countdownTimer.get(), &util::ClockTimer::timeout, this, &Teleprompter::countdownTick);
    connect(&m_stage, &core::StageLayout::changed, this, &Teleprompter::followCards);
    rebuildTeleprompter();
}

// Defined here, where ClockTimer is a complete type, as the unique_ptr's deleter needs it.
Teleprompter::~Teleprompter() = default;

QString Teleprompter::defaultScript()
{
    return QStringList{
        QStringLiteral("[Speaker 1]: Welcome to Velmarine! Notice our new Gradient Liquid Glass studio inspired by our "
                       "app icon."),
        QStringLiteral("[Speaker 2]: And when I finish reading my part, I can tap the \"Next Speaker\" button so your "
                       "next line lights up!"),
        QStringLiteral("[Speaker 2]: Best of all, this teleprompter guides our turns while staying 100% invisible in "
                       "the recorded video!"),
        QStringLiteral("[All]: Hit Record Conversation below to save and share your episode!"),
    }
        .join(QLatin1Char('\n'));
}

QStringList Teleprompter::cardNames() const
{
    QStringList names;
    for (const core::SpeakerCard &card : m_stage.speakers())
        names.append(card.name());
    return names;
}

void Teleprompter::rebuildTeleprompter()
{
    m_parsedNames = cardNames();
    m_script = TeleprompterScript{parseScript(m_scriptText, speakerNamesFor(m_stage.speakers())), m_script.fontSize};
}

void Teleprompter::followCards()
{
    // Speaking flags and the stage's shape change the cards too; only names
    // and their number change the labels.
    if (cardNames() == m_parsedNames)
        return;
    // Kept to compare: renaming a speaker the script has no line for gives equal lines and no
    // second notification.
    const QList<ScriptLine> before = m_script.lines;
    rebuildTeleprompter();
    // The stage has notified already, before the labels were new: say so again.
    if (m_script.lines != before)
        emit changed();
}

void Teleprompter::updateScript(std::optional<QString> script, std::optional<double> fontSize)
{
    if (script)
        m_scriptText = std::move(*script);
    // Recorded before any speaker is marked, so a stage notification caused by highlightSpeakers()
    // finds equal names in followCards() and ends there.
    m_parsedNames = cardNames();
    m_script = TeleprompterScript{parseScript(m_scriptText, speakerNamesFor(m_stage.speakers())),
                                  fontSize.value_or(m_script.fontSize)};
    // Typing before the current line does not move it; only a script that no
    // longer reaches it starts over.
    if (m_currentLine >= m_script.lines.size())
        m_currentLine = 0;
    highlightSpeakers();
    emit changed();
}

void Teleprompter::toggleTeleprompter()
{
    if (!m_shown) {
        m_shown = true;
        m_autoScrolling = false;
        startCountdown();
        highlightSpeakers();
    } else {
        stopCountdown();
        m_shown = false;
        m_autoScrolling = false;
    }
    qCDebug(lcPrompter) << (m_shown ? "Teleprompter shown at line" : "Teleprompter hidden at line") << m_currentLine;
    emit changed();
}

void Teleprompter::startCountdown()
{
    m_countdownSeconds = kCountdownSeconds;
    m_countdownTimer->start(std::chrono::seconds(1), true);
}

void Teleprompter::stopCountdown()
{
    m_countdownTimer->stop();
    m_countdownSeconds = 0;
}

void Teleprompter::countdownTick()
{
    // Counts 3 to 2 to 1 to 0: scrolling begins on the third tick, three seconds after the start.
    m_countdownSeconds -= 1;
    if (m_countdownSeconds <= 0) {
        stopCountdown();
        if (m_shown)
            m_autoScrolling = true;
    }
    emit changed();
}

void Teleprompter::toggleAutoScroll()
{
    // A countdown left running would switch scrolling on again after the user paused it.
    stopCountdown();
    m_autoScrolling = !m_autoScrolling;
    emit changed();
}

void Teleprompter::nextSpeaker()
{
    const auto count = int(m_script.lines.size());
    if (count == 0)
        return;
    m_currentLine = ((m_currentLine + 1) % count + count) % count;
    highlightSpeakers();
    emit changed();
}

void Teleprompter::jumpToLine(int index)
{
    const auto count = int(m_script.lines.size());
    if (count == 0)
        return;
    m_currentLine = std::clamp(index, 0, count - 1);
    highlightSpeakers();
    emit changed();
}

void Teleprompter::changeFontSize(double delta)
{
    // At 39 a delta of 2 gives 41, clamped to 40.
    updateScript(std::nullopt, std::clamp(m_script.fontSize + delta, kMinFontSize, kMaxFontSize));
}

void Teleprompter::loadSavedScript(const SavedScripts &saved, int index)
{
    if (index < 0 || index >= saved.entries().size())
        return;
    // Set before updateScript(), which marks the speaker of the line it finds here and would keep
    // any line the new script reaches.
    m_currentLine = 0;
    updateScript(saved.entries()[index].text);
}

void Teleprompter::highlightSpeakers()
{
    const auto count = int(m_script.lines.size());
    if (count == 0)
        return;
    const QString &key = m_script.lines[std::clamp(m_currentLine, 0, count - 1)].speakerKey;
    const QList<core::SpeakerCard> cards = m_stage.speakers();
    bool marked = false;
    for (int j = 0; j < cards.size(); ++j) {
        // Every card of the list, also those beyond the panel count.
        const bool speaking = key == kAllSpeakersKey || key == core::SpeakerCard::idForPanel(j);
        if (cards[j].speaking() == speaking)
            continue;
        m_stage.setSpeaker(j, cards[j].copyWith({.speaking = speaking}));
        marked = true;
    }
    // One notification for all cards written; none when the flags already fit, as when stepping
    // between two lines of one speaker.
    if (marked)
        m_stage.notify();
}

}  // namespace velmarine::prompter
