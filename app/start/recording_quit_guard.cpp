/*
 * Holds back a window's close until the recorder is no longer busy or a deadline passes. The event
 * filter refuses the close and starts two timers: one polls check(), which asks a running
 * recording to stop, the other ends the wait. Both ways lead to check() closing the window again,
 * with m_releasing set so that the filter lets it through.
 */
#include "app/start/recording_quit_guard.h"

#include <QEvent>

#include "app/start/start_log.h"
#include "platform/util/detached_task.h"

namespace velmarine::start {

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

// The recording's own diagnostic prefix, so a quit reads with the rest of it.
void logQuit(const char *text)
{
    qCInfo(lcStart).noquote() << QStringLiteral("VLREC quit: ") + QLatin1String(text);
}

}  // namespace

RecordingQuitGuard::RecordingQuitGuard(QWidget *window, core::RecordingActions *recording,
                                       std::chrono::milliseconds bound)
    : QObject(window)
    , m_window(window)
    , m_recording(recording)
    , m_bound(bound)
{
    m_poll.setInterval(kPollInterval);
    m_deadline.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &RecordingQuitGuard::check);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        logQuit("the recording was not saved in time");
        // Set before the call so that check() skips the recorder and goes straight to closing.
        m_releasing = true;
        check();
    });
    window->installEventFilter(this);
}

bool RecordingQuitGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || m_releasing || !m_recording || !m_recording->busy())
        return QObject::eventFilter(watched, event);
    // Marks the close as refused; returning true below keeps the event from the window itself.
    event->ignore();
    // Further close attempts during the wait are refused too, but do not extend the deadline.
    if (!m_poll.isActive()) {
        logQuit("saving the recording first");
        m_poll.start();
        m_deadline.start(m_bound);
        // Asks for the stop at once instead of after the first 50 ms poll.
        check();
    }
    return true;
}

void RecordingQuitGuard::check()
{
    if (m_recording && !m_releasing) {
        // A start under way ends first; then the recording it began is stopped.
        if (m_recording->recording())
            util::startDetached(m_recording->stopBeforeQuit(), QStringLiteral("VLREC stop at quit"));
        if (m_recording->busy())
            return;
    }
    m_poll.stop();
    m_deadline.stop();
    // Must come before close(), whose event passes through the filter again.
    m_releasing = true;
    if (m_window)
        m_window->close();
}

}  // namespace velmarine::start
