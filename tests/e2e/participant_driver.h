#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/channels/binary_messenger.h"

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::session {
class StudioSession;
}

namespace velmarine::e2e {

class PlayoutMeter;

// One participant of a room through the app's real studio session, driven by
// text commands and reporting what it sees as JSON objects (see
// participant_main.cpp for both). Lives on the UI thread for the whole process.
class ParticipantDriver : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString preferenceDir;
        QUrl edgeUrl;
        QString room;
        bool host = true;
        QString name;
        QString title;
        double toneHz = 440.0;
        QList<double> listenHz;
        int reportMs = 500;
    };
    // A command's work; its arguments are the words after its name. A failure
    // is reported as an error line; the next command waits for it to end.
    using Command = std::function<QCoro::Task<>(QStringList args)>;

    explicit ParticipantDriver(Options options, QObject *parent = nullptr);
    ~ParticipantDriver() override;

    // Opens the session and enters the room as host or guest.
    QCoro::Task<> start();
    // Adds or replaces a command.
    void addCommand(const QString &name, Command command);
    // Queues one command line; commands run one at a time, in order.
    void enqueue(const QString &line);

    // One JSON object as one line on stdout.
    static void writeLine(const QJsonObject &object);

    core::StudioModel &model() { return *m_model; }
    session::StudioSession &session() { return *m_session; }
    // The host's end of the messenger, where the host's channels (the recorder) answer.
    channels::BinaryMessenger &hostMessenger() { return *m_hostMessenger; }

signals:
    // quit ran: the process may end.
    void finished();

private:
    QCoro::Task<> runCommands();
    QCoro::Task<> report();
    QCoro::Task<QJsonObject> peerReport(QString peerId);
    // Holds the local camera's frames at the source (a hung camera) or lets them go.
    QCoro::Task<> stallCamera(bool stalled);
    QCoro::Task<> quit();

    Options m_options;
    std::unique_ptr<channels::BinaryMessenger> m_hostMessenger;
    std::unique_ptr<channels::BinaryMessenger> m_appMessenger;
    std::unique_ptr<core::StudioModel> m_model;
    std::unique_ptr<session::StudioSession> m_session;
    std::shared_ptr<PlayoutMeter> m_playout;
    std::map<QString, Command> m_commands;
    std::deque<QString> m_pending;
    bool m_runningCommands = false;
    bool m_reporting = false;
    bool m_quitting = false;
    QTimer m_reportTimer;
};

}  // namespace velmarine::e2e
