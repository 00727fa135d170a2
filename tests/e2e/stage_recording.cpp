/*
 * Puts a studio page and a recorder around a participant driver and serves its record command. The
 * constructor wires recorder, recording control and page to the driver's session, then registers
 * the command. Each command starts a recording, lets it run for the given time, stops it and
 * writes one "recorded" line; a failure leaves the coroutine as an exception instead.
 */
#include "tests/e2e/stage_recording.h"

#include <QJsonObject>
#include <QVBoxLayout>

#include <QCoroTimer>

#include <chrono>
#include <stdexcept>

#include "app/core/recording_actions.h"
#include "app/session/recording/session_audio_sources.h"
#include "app/session/studio_session.h"
#include "app/studio/studio_page.h"
#include "host/recorder/mp4_recorder.h"
#include "tests/e2e/participant_driver.h"

namespace velmarine::e2e {

namespace {

constexpr QSize kWindowSize{1280, 800};

// The saved copy's path in the line under the stage ("... · saved to PATH").
QString savedPath(const QString &lastRecordingLine)
{
    const QString marker = QStringLiteral(" · saved to ");
    // "Last recording · 5s · saved to /v/a.mp4" gives "/v/a.mp4"; a line without the marker gives
    // an empty string.
    const qsizetype at = lastRecordingLine.lastIndexOf(marker);
    return at < 0 ? QString() : lastRecordingLine.mid(at + marker.size());
}

}  // namespace

StageRecording::StageRecording(ParticipantDriver &driver)
    : m_driver(driver)
{
    m_recorder = host::Mp4Recorder::create(&driver.hostMessenger());
    session::installRecordingControl(driver.session());
    m_page = new studio::StudioPage(driver.model(), &driver.session());
    auto *layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the page a child of m_window, which deletes it; m_page is a plain pointer
    // that owns nothing.
    layout->addWidget(m_page);
    m_theme.install(&m_window);
    m_window.resize(kWindowSize);
    m_window.show();

    // The command captures this, so the object has to live for as long as the driver can run it.
    driver.addCommand(QStringLiteral("record"), [this](QStringList args) { return record(std::move(args)); });
}

StageRecording::~StageRecording() = default;

QCoro::Task<> StageRecording::record(QStringList args)
{
    bool valid = false;
    // A missing argument reads as an empty string, which fails the conversion, so it ends in the
    // same error as a word or a length below 1.
    const double seconds = args.value(0).toDouble(&valid);
    if (!valid || seconds < 1.0)
        throw std::runtime_error("record needs its length in seconds, at least 1");
    session::StudioSession &session = m_driver.session();
    core::RecordingActions *recording = session.recordingActions();
    // Kept to tell a new line from one that an earlier recording left behind.
    const std::optional<QString> before = recording->lastRecordingText();

    // The record button's own action, pressed twice: it returns once the
    // recording runs, and again once it is saved.
    co_await recording->toggleRecording();
    if (!recording->recording()) {
        throw std::runtime_error("the recording did not start: "
                                 + session.statusText().value_or(QStringLiteral("no stage to capture")).toStdString());
    }
    // 2.5 becomes 2500 ms. Awaiting the timer leaves the event loop running, so the call and the
    // page go on while the recording runs.
    co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    co_await recording->toggleRecording();

    const std::optional<QString> line = recording->lastRecordingText();
    if (!line || line == before)
        throw std::runtime_error("the recording was not saved (see the VLREC log lines)");
    ParticipantDriver::writeLine(QJsonObject{{"type", "recorded"}, {"path", savedPath(*line)}, {"line", *line}});
}

}  // namespace velmarine::e2e
