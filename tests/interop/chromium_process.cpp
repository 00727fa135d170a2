/*
 * Runs a headless Chromium on one page, with a generated tone file as its microphone. The
 * constructor does the whole start: it writes the tone, builds the command line and launches the
 * process in a session of its own. Tone, profile and log share one temporary directory, which has
 * to outlive the browser. The destructor therefore calls stop() before the members go.
 */
#include "tests/interop/chromium_process.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <unistd.h>

namespace velmarine::interop {

namespace {

constexpr int kToneRate = 48000;
// Two seconds hold whole periods for a multiple of 0.5 Hz: 1750 Hz makes 3500 of them.
constexpr int kToneSeconds = 2;
constexpr double kToneAmplitude = 0.3;

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}
void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

// A mono 16-bit WAV file of a steady tone, whole periods so the loop is seamless.
QByteArray toneWav(double hz)
{
    const int samples = kToneRate * kToneSeconds;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const double v = kToneAmplitude * std::sin(2 * M_PI * hz * i / kToneRate);
        // The cast through int16_t keeps the sign in two's complement: -1 is stored as 0xffff.
        put16(data, std::uint16_t(std::int16_t(std::lround(v * 32767))));
    }
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 of header, plus 96000 samples of
    // 2 bytes, gives 192036.
    put32(wav, std::uint32_t(36 + data.size()));
    wav.append("WAVEfmt ");
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, kToneRate);
    put32(wav, kToneRate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.append("data");
    put32(wav, std::uint32_t(data.size()));
    return wav + data;
}

}  // namespace

QString ChromiumProcess::executable()
{
    const QString path = QStringLiteral("/usr/bin/chromium");
    return QFileInfo(path).isExecutable() ? path : QString();
}

ChromiumProcess::ChromiumProcess(const QUrl &page, double toneHz, const QStringList &wrapper)
{
    const QString tonePath = m_dir.filePath(QStringLiteral("tone.wav"));
    QFile tone(tonePath);
    if (tone.open(QIODevice::WriteOnly))
        tone.write(toneWav(toneHz));
    tone.close();
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--user-data-dir=") + m_dir.filePath(QStringLiteral("profile")),
        QStringLiteral("--use-fake-device-for-media-stream"),
        QStringLiteral("--use-fake-ui-for-media-stream"),
        QStringLiteral("--use-file-for-fake-audio-capture=") + tonePath,
        QStringLiteral("--autoplay-policy=no-user-gesture-required"),
        page.toString(),
    };
    if (wrapper.isEmpty()) {
        m_process.setProgram(executable());
        m_process.setArguments(arguments);
    } else {
        m_process.setProgram(wrapper.front());
        // A wrapper {"w", "--"} runs as: w -- /usr/bin/chromium, then Chromium's arguments.
        m_process.setArguments(wrapper.mid(1) + QStringList{executable()} + arguments);
    }
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("chromium.log")));
    // Append keeps this second opening from emptying the log that standard output also uses.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("chromium.log")), QIODevice::Append);
    // Its own process group, so that stop() ends its helpers too and nothing else.
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start();
    m_process.waitForStarted();
}

ChromiumProcess::~ChromiumProcess()
{
    stop();
}

QString ChromiumProcess::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("chromium.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
}

void ChromiumProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // After setsid() the child's pid is also its group's id. It is read before the wait because
    // processId() is 0 once the process has finished, and kill with 0 would signal the test's own
    // group.
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        m_process.waitForFinished(5000);
    }
    ::kill(-group, SIGKILL);  // helpers that outlived the browser
}

}  // namespace velmarine::interop
