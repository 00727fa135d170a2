#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace velmarine::edge::test {

// The real velmarine-edge binary on an ephemeral loopback port, with its own
// data folder and a test clock file the test can move.
class EdgeProcess
{
public:
    struct Options
    {
        QStringList args;
        std::map<QString, QString> env;
        bool fakeClock = false;
        int64_t clockStartMs = 1'800'000'000'000;
        // Limits the binary starts with, as `ulimit -s` and `ulimit -n` would set them.
        std::optional<uint64_t> stackBytes{};
        std::optional<uint64_t> openFilesSoft{};
        std::optional<uint64_t> openFilesHard{};
    };

    explicit EdgeProcess(Options options);
    ~EdgeProcess();

    bool started() const { return m_port != 0; }
    uint16_t port() const { return m_port; }
    QString dataDir() const { return m_dir.filePath("data"); }
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }

    void setClockMs(int64_t ms);
    int64_t clockMs() const { return m_clockMs; }
    void advanceClockMs(int64_t ms) { setClockMs(m_clockMs + ms); }

    // SIGTERM, then the exit code (or -1 when it did not stop in time).
    int terminate();
    QString standardError();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    uint16_t m_port = 0;
    int64_t m_clockMs = 0;
};

}  // namespace velmarine::edge::test
