#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace velmarine::e2e {

// Whole lines from a file descriptor (the driver's stdin), as they arrive,
// without blocking the event loop.
class CommandInput : public QObject
{
    Q_OBJECT
public:
    explicit CommandInput(int fd, QObject *parent = nullptr);

signals:
    void lineReceived(const QString &line);
    // The other end closed; a last line without a newline came before this.
    void ended();

private:
    void readAvailable();

    int m_fd;
    QSocketNotifier *m_notifier;
    QByteArray m_buffer;
};

}  // namespace velmarine::e2e
