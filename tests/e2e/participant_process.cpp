/*
 * Starts a participant as a child process and mirrors its output. The constructor gives the child
 * a folder tree of its own and launches it; readLines() turns its stdout into the latest state,
 * counters and errors, which the queries read. Since that happens in the event loop, run() and
 * quit() send a command and process events until its effect shows or time runs out.
 */
#include "tests/e2e/participant_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "tests/app/session/relaxed_edge_args.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::e2e {

using namespace std::chrono_literals;

QStringList edgeArgs(const QTemporaryDir &folder)
{
    const QString file = folder.filePath(QStringLiteral("ice.json"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(R"({"iceServers": [{"urls": "stun:127.0.0.1:3478"}]})");
    // The file closes on return, so it is complete before a caller can start the service with
    // these arguments; the folder must still exist when the service reads it.
    return testing::kRelaxedEdgeArgs + QStringList{"--ice-config", file};
}

ParticipantProcess::ParticipantProcess(const QString &folder, quint16 edgePort, const QString &room, bool host,
                                       int tone, const QList<int> &listen)
    : m_folder(folder)
    , m_tone(tone)
{
    QStringList tones;
    for (int hz : listen)
        tones << QString::number(hz);
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("home/.config"));
    dir.mkpath(QStringLiteral("tmp"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The media framework's plug-in cache stays where every other test keeps
    // it: a fresh one per child would be rebuilt at each start.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    // An inherited XDG_CONFIG_HOME could point to a user-dirs.dirs file that moves the videos
    // folder, and videosFolder() would then look in the wrong place.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home/.local/share")));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral(VELMARINE_PARTICIPANT_BIN));
    // An empty tone list gives --listen an empty value, which the child splits into no tones.
    m_process.setArguments({"--prefs", folder, "--edge", QStringLiteral("http://127.0.0.1:%1").arg(edgePort), "--room",
                            room, "--role", host ? "host" : "guest", "--name", name(), "--title", title(), "--tone",
                            QString::number(tone), "--listen", tones.join(','), "--report-ms", "300"});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start();
}

ParticipantProcess::~ParticipantProcess()
{
    // Covers a test that ends before quit(); the wait lets the killed child be reaped.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QJsonObject ParticipantProcess::peer(const QString &peerId) const
{
    for (const QJsonValue &value : m_state.value("peers").toArray()) {
        if (value.toObject().value("peerId").toString() == peerId)
            return value.toObject();
    }
    return {};
}

QString ParticipantProcess::videosFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("home/Videos/Velmarine"));
}

int ParticipantProcess::quit()
{
    // run() does not fit here: the child answers quit with "bye", not "done", so run() would wait
    // its full 10 s and return false.
    send("quit");
    if (!testing::processEventsUntil([this] { return m_process.state() == QProcess::NotRunning; }, 15s))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void ParticipantProcess::readLines()
{
    m_buffer += m_process.readAllStandardOutput();
    qsizetype newline;
    // An unfinished last line stays in m_buffer until the rest arrives. A line that is not a JSON
    // object parses to an empty one, whose type matches nothing below.
    while ((newline = m_buffer.indexOf('\n')) >= 0) {
        const QJsonObject line = QJsonDocument::fromJson(m_buffer.left(newline)).object();
        m_buffer.remove(0, newline + 1);
        const QString type = line.value("type").toString();
        if (type == QLatin1String("started"))
            m_started = true;
        else if (type == QLatin1String("state"))
            m_state = line;
        else if (type == QLatin1String("recorded"))
            m_recorded = line;
        else if (type == QLatin1String("done"))
            ++m_done;
        else if (type == QLatin1String("bye"))
            m_bye = true;
        else if (type == QLatin1String("error"))
            m_errors << line.value("message").toString();
    }
}

int ParticipantProcess::connectedPeers() const
{
    int count = 0;
    for (const QJsonValue &peer : m_state.value("peers").toArray())
        count += peer.toObject().value("connected").toBool() ? 1 : 0;
    return count;
}

bool ParticipantProcess::run(const QByteArray &command)
{
    // Counts are compared with those before sending, so earlier answers do not matter: with 2
    // done, a third ends the wait with true, while a new error ends it with false.
    const int doneBefore = m_done;
    const qsizetype errorsBefore = m_errors.size();
    send(command);
    return testing::processEventsUntil([&] { return m_done > doneBefore || m_errors.size() > errorsBefore; }, 10s)
        && m_errors.size() == errorsBefore;
}

}  // namespace velmarine::e2e
