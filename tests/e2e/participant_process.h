#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmarine::e2e {

// The edge's arguments with an ICE list that names only this namespace's
// loopback: no call looks for the public STUN servers of the app's default list.
QStringList edgeArgs(const QTemporaryDir &folder);

// One velmarine-participant child and the last lines it wrote. Its folder holds
// its preferences and stands in for its home and temporary folders, so what it
// records stays there.
class ParticipantProcess
{
public:
    ParticipantProcess(const QString &folder, quint16 edgePort, const QString &room, bool host, int tone,
                       const QList<int> &listen);
    ~ParticipantProcess();

    bool started() const { return m_started; }
    int tone() const { return m_tone; }
    QString name() const { return QStringLiteral("Speaker %1").arg(m_tone); }
    QString title() const { return QStringLiteral("Tone %1").arg(m_tone); }
    // The own panel it reports; -1 before its first state line.
    int slot() const { return m_state.value("slot").toInt(-1); }
    QJsonObject panel(int index) const { return m_state.value("panels").toArray().at(index).toObject(); }
    // Peers it has a connected link to.
    int connectedPeers() const;
    const QJsonObject &state() const { return m_state; }
    QString peerId() const { return m_state.value("peerId").toString(); }
    const QStringList &errors() const { return m_errors; }
    // The own peer's entry for that peer id; empty when it has no link.
    QJsonObject peer(const QString &peerId) const;
    // The desktop's videos folder as the child sees it.
    QString videosFolder() const;
    // The last "recorded" line; empty before any.
    const QJsonObject &recorded() const { return m_recorded; }
    // How many commands have answered "done".
    int doneCount() const { return m_done; }

    void send(const QByteArray &line) { m_process.write(line + '\n'); }
    // Sends a command and waits for its "done"; false on an error line or no answer in time.
    bool run(const QByteArray &command);
    // Sends quit and waits for the exit code; -1 when it did not end in time.
    int quit();
    bool saidBye() const { return m_bye; }

private:
    void readLines();

    QString m_folder;
    int m_tone;
    QProcess m_process;
    QByteArray m_buffer;
    bool m_started = false;
    bool m_bye = false;
    int m_done = 0;
    QJsonObject m_state;
    QJsonObject m_recorded;
    QStringList m_errors;
};

}  // namespace velmarine::e2e
