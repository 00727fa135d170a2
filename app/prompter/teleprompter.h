#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "app/core/teleprompter_controls.h"
#include "app/prompter/teleprompter_script.h"

namespace velmarine::core {
class StageLayout;
}
namespace velmarine::util {
class ClockTimer;
class MonotonicClock;
}  // namespace velmarine::util

namespace velmarine::prompter {

class SavedScripts;

// The teleprompter's state: the script (kept in memory only, never sent to the
// other participants), its parsed lines, whether it is shown, the start
// countdown, automatic scrolling and the current line, whose speaker it marks
// as speaking on the stage's cards. The labels follow the cards' names: a
// change of the cards' number or names rebuilds the parsed script.
class Teleprompter final : public core::TeleprompterControls
{
    Q_OBJECT

public:
    static constexpr double kMinFontSize = 14;
    static constexpr double kMaxFontSize = 40;
    static constexpr int kCountdownSeconds = 3;

    // clock: what the countdown and the panel's scrolling count on (the
    // system's when none is given).
    explicit Teleprompter(core::StageLayout &stage, std::shared_ptr<util::MonotonicClock> clock = {},
                          QObject *parent = nullptr);
    ~Teleprompter() override;

    static QString defaultScript();

    const QString &scriptText() const { return m_scriptText; }
    const TeleprompterScript &teleprompter() const { return m_script; }
    bool teleprompterShown() const override { return m_shown; }
    bool autoScrolling() const { return m_autoScrolling; }
    // Index into teleprompter().lines; kept while hidden.
    int currentLine() const { return m_currentLine; }
    // Seconds left of the start countdown; 0 when none runs.
    int countdownSeconds() const { return m_countdownSeconds; }
    const std::shared_ptr<util::MonotonicClock> &timerClock() const { return m_clock; }

    // Parses the script again with the cards' current names, keeping the text
    // size and the current line. Does not notify.
    void rebuildTeleprompter();
    // A new script (stored as typed) and/or text size; the current line goes
    // back to 0 when the script no longer reaches it. Notifies.
    void updateScript(std::optional<QString> script, std::optional<double> fontSize = std::nullopt);
    // Shows (hidden until now: starts the countdown, marks the current line's
    // speakers) or hides (ends the countdown and the scrolling). Notifies.
    void toggleTeleprompter() override;
    void nextSpeaker() override;
    // Clamped to the lines there are; nothing without lines. Notifies.
    void jumpToLine(int index);
    // Starts or pauses scrolling and ends any countdown. Notifies.
    void toggleAutoScroll();
    // Bigger or smaller text by delta, within 14..40. Notifies.
    void changeFontSize(double delta);
    // Entry i of the saved scripts becomes the script, read from its first
    // line; nothing for an index outside the list. Notifies.
    void loadSavedScript(const SavedScripts &saved, int index);

private:
    void startCountdown();
    void countdownTick();
    void stopCountdown();
    // Speaking flags of every card from the current line; writes the cards
    // only when a flag changes.
    void highlightSpeakers();
    void followCards();
    QStringList cardNames() const;

    core::StageLayout &m_stage;
    std::shared_ptr<util::MonotonicClock> m_clock;
    std::unique_ptr<util::ClockTimer> m_countdownTimer;
    QString m_scriptText;
    TeleprompterScript m_script;
    QStringList m_parsedNames;  // the card names m_script was parsed with
    bool m_shown = false;
    bool m_autoScrolling = false;
    int m_currentLine = 0;
    int m_countdownSeconds = 0;
};

}  // namespace velmarine::prompter
