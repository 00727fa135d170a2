/*
 * Holds back the closing of a window while a recording is busy, then closes it again once the
 * recording has ended or the time limit has passed. The event filter starts both timers, and
 * check() runs at once and then on each poll until it lets the window go.
 */
#include "app/session/recording/recording_quit_guard.h"

#include <QEvent>

#include "app/session/recording/recording_control.h"
#include "app/session/session_log.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

}  // namespace

RecordingQuitGuard::RecordingQuitGuard(QWidget *window, RecordingControl *control, std::chrono::milliseconds bound)
    : QObject(window)
    , m_window(window)
    , m_control(control)
    , m_bound(bound)
{
    m_poll.setInterval(kPollInterval);
    m_deadline.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &RecordingQuitGuard::check);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        logRecording(QStringLiteral("quit: the recording was not saved in time"));
        m_releasing = true;
        check();
    });
    window->installEventFilter(this);
}

bool RecordingQuitGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || m_releasing || !m_control || !m_control->busy())
        return QObject::eventFilter(watched, event);
    event->ignore();
    // Further close requests during the wait are swallowed too, without restarting the deadline.
    if (!m_poll.isActive()) {
        logRecording(QStringLiteral("quit: saving the recording first"));
        m_poll.start();
        m_deadline.start(m_bound);
        check();
    }
    return true;
}

void RecordingQuitGuard::check()
{
    if (m_control && !m_releasing) {
        // A start under way ends first; then the recording it began is stopped.
        if (m_control->recording())
            util::startDetached(m_control->stopRecording(nullptr), QStringLiteral("VLREC stop at quit"));
        // The poll goes on while the control is busy, even after recording() has turned false.
        if (m_control->busy())
            return;
    }
    m_poll.stop();
    m_deadline.stop();
    // Set before close(), because that sends a new Close event through eventFilter, which must now
    // let it pass.
    m_releasing = true;
    if (m_window)
        m_window->close();
}

}  // namespace velmarine::session
