#include "app/invite/invite_mail.h"

#include <QCoroSignal>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

#include "app/core/external_links.h"
#include "app/invite/invite_log.h"

namespace velmarine::invite {

namespace {

constexpr std::chrono::milliseconds kMimeQueryLimit{2000};

// local@domain with both parts present and nothing that would end an address.
bool isMailAddress(const QString &contact)
{
    const auto at = contact.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != contact.lastIndexOf(QLatin1Char('@')) || at == contact.size() - 1)
        return false;
    for (const QChar c : contact) {
        if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';'))
            return false;
    }
    return true;
}

}  // namespace

QString inviteShareText(const QString &link)
{
    return QStringLiteral("Join my Velmarine studio: ") + link;
}

QString inviteMailUrl(const QString &contact, const QString &text)
{
    const QString address = contact.trimmed();
    QString recipient;
    if (isMailAddress(address)) {
        // The at-sign stays as it is: it separates the two encoded halves, and
        // some mail programs do not decode an encoded one.
        const auto at = address.indexOf(QLatin1Char('@'));
        recipient = core::encodeUriComponent(address.left(at)) + QLatin1Char('@')
            + core::encodeUriComponent(address.mid(at + 1));
    }
    return QStringLiteral("mailto:") + recipient + QStringLiteral("?body=") + core::encodeUriComponent(text);
}

QCoro::Task<bool> desktopHasMailClient()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty()) {
        qCInfo(lcInvite) << "No xdg-mime to ask for a mail program";
        co_return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // A program that cannot start never finishes: the limit ends the wait then too.
    const auto finished = co_await qCoro(&process, &QProcess::finished, kMimeQueryLimit);
    if (!finished) {
        process.kill();
        process.waitForFinished(100);
        co_return false;
    }
    co_return process.exitStatus() == QProcess::NormalExit &&process.exitCode() == 0
        && !process.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace velmarine::invite
