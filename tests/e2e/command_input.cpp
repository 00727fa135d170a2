/*
 * Turns a descriptor's bytes into trimmed, non-empty lines, keeping an unfinished line in m_buffer
 * between reads: "qu" and then "it" with a newline gives one "quit".
 */
#include "tests/e2e/command_input.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace velmarine::e2e {

CommandInput::CommandInput(int fd, QObject *parent)
    : QObject(parent)
    , m_fd(fd)
    , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &CommandInput::readAvailable);
}

void CommandInput::readAvailable()
{
    char chunk[4096];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        // At the end of input the descriptor stays readable, so an enabled notifier would fire
        // without pause; disabling it also makes ended() come once.
        m_notifier->setEnabled(false);
        if (!m_buffer.trimmed().isEmpty())
            emit lineReceived(QString::fromUtf8(m_buffer.trimmed()));
        m_buffer.clear();
        emit ended();
        return;
    }
    m_buffer.append(chunk, n);
    qsizetype newline;
    while ((newline = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(newline).trimmed();
        m_buffer.remove(0, newline + 1);
        if (!line.isEmpty())
            emit lineReceived(QString::fromUtf8(line));
    }
}

}  // namespace velmarine::e2e
