/*
 * Runs the velmarine-edge binary for a test on a loopback port of the system's choosing. The
 * constructor prepares environment, limits and arguments, starts the child and reads its output
 * until the line that names the port. terminate ends it and gives the exit code; the destructor
 * does the same for a child still running and turns a bad code into a test failure.
 */
#include "tests/edge/edge_process.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace velmarine::edge::test {

EdgeProcess::EdgeProcess(Options options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A secret in the developer's own environment must not reach the child; a test that wants one
    // sets it through options.env, applied afterwards.
    env.remove("VELMARINE_EDGE_TURN_SECRET");
    for (const auto &[name, value] : options.env)
        env.insert(name, value);
    if (options.fakeClock) {
        // The clock file is written before the start, so the child finds a time in it from the
        // beginning.
        setClockMs(options.clockStartMs);
        env.insert("VELMARINE_EDGE_TEST_CLOCK_FILE", m_dir.filePath("clock"));
    }
    m_process.setProcessEnvironment(env);
    if (options.stackBytes || options.openFilesSoft || options.openFilesHard) {
        // Runs in the child between fork and exec: only async-signal-safe calls.
        m_process.setChildProcessModifier([options] {
            rlimit limit{};
            if (options.stackBytes && getrlimit(RLIMIT_STACK, &limit) == 0) {
                limit.rlim_cur = *options.stackBytes;
                setrlimit(RLIMIT_STACK, &limit);
            }
            // getrlimit fills in both values first, so a limit the test left unset stays as
            // inherited. Both go into one setrlimit call.
            if ((options.openFilesSoft || options.openFilesHard) && getrlimit(RLIMIT_NOFILE, &limit) == 0) {
                if (options.openFilesHard)
                    limit.rlim_max = *options.openFilesHard;
                if (options.openFilesSoft)
                    limit.rlim_cur = *options.openFilesSoft;
                setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
    }
    // Port 0 lets the system pick a free port, so several edges can run at once.
    QStringList args{"--listen", "127.0.0.1:0", "--data-dir", dataDir(), "--threads", "2"};
    if (!options.args.contains("--access-log"))
        args << "--access-log"
             << "off";
    args << options.args;
    m_process.start(QStringLiteral(VELMARINE_EDGE_BIN), args);
    if (!m_process.waitForStarted(5000))
        return;
    static const QRegularExpression listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    QByteArray out;
    // The line may arrive in pieces, so the output is collected and matched as a whole. The 10 s
    // apply to each wait, not to the loop; without a match m_port is not set.
    while (m_process.waitForReadyRead(10000)) {
        out += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            m_port = uint16_t(match.captured(1).toUInt());
            break;
        }
    }
}

EdgeProcess::~EdgeProcess()
{
    // Every run must end cleanly on SIGTERM (under the sanitizers too).
    if (m_process.state() == QProcess::NotRunning)
        return;
    const int code = terminate();
    if (code != 0)
        ADD_FAILURE() << "velmarine-edge exited with " << code << ": " << standardError().toStdString();
}

void EdgeProcess::setClockMs(int64_t ms)
{
    m_clockMs = ms;
    QFile file(m_dir.filePath("clock"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The text is flushed when file closes at the end of this function.
    file.write(QByteArray::number(qint64(ms)));
}

int EdgeProcess::terminate()
{
    // A second call returns the same result as the first; -1 stands for a crash or a kill.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString EdgeProcess::standardError()
{
    // Takes what has arrived since the last call, so text returned once does not come back.
    return QString::fromUtf8(m_process.readAllStandardError());
}

}  // namespace velmarine::edge::test
