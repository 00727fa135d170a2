#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "app/core/recording_actions.h"

namespace velmarine::start {

// Keeps the window open while a recording is saved: a close of the window
// during a start, a recording or a stop is held back, a running recording is
// stopped and saved, and the window then closes by itself, at the latest after
// the bound, so quitting never hangs on a recorder that does not answer.
class RecordingQuitGuard final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kDefaultBound{30};

    RecordingQuitGuard(QWidget *window, core::RecordingActions *recording,
                       std::chrono::milliseconds bound = kDefaultBound);

    // A close is being held back.
    bool holding() const { return m_poll.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    QPointer<QWidget> m_window;
    QPointer<core::RecordingActions> m_recording;
    std::chrono::milliseconds m_bound;
    QTimer m_poll;
    QTimer m_deadline;
    bool m_releasing = false;
};

}  // namespace velmarine::start
