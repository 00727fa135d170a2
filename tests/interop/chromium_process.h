#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace velmarine::interop {

// One headless Chromium from the Debian package with fake devices: its
// camera is Chromium's test picture, its microphone a looped tone file. It
// runs in a process group of its own with a fresh profile; stop() (or the
// destructor) ends that group only.
class ChromiumProcess
{
public:
    static QString executable();  // empty when Chromium is not installed

    // wrapper: a command that runs Chromium (its program and arguments, before
    // Chromium's own), such as velmarine-link-shaper ... --; empty: none.
    ChromiumProcess(const QUrl &page, double toneHz, const QStringList &wrapper = {});
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess &) = delete;
    ChromiumProcess &operator=(const ChromiumProcess &) = delete;

    bool started() const { return m_process.state() != QProcess::NotRunning; }
    // Chromium's own log, for a failing test's message.
    QString log() const;
    void stop();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

}  // namespace velmarine::interop
