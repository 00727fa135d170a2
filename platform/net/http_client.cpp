/*
 * Looks up response headers and turns the Date header into milliseconds since the epoch. A missing
 * header comes back empty, fails the length check and so gives no date.
 */
#include "platform/net/http_client.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace velmarine::net {

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::optional<qint64> HttpResponse::serverDateMs() const
{
    return parseHttpDateMs(header("Date"));
}

std::optional<qint64> parseHttpDateMs(const QByteArray &value)
{
    static const QByteArrayList kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Sun, 06 Nov 1994 08:49:37 GMT": fixed width, 29 characters.
    const QByteArray text = value.trimmed();
    if (text.size() != 29 || text[3] != ',' || !text.endsWith(" GMT"))
        return std::nullopt;
    // From "Sun, 06 Nov 1994 08:49:37 GMT" this takes the 20 characters "06 Nov 1994 08:49:37",
    // which split into day, month, year and time.
    const QByteArrayList parts = text.mid(5, 20).split(' ');
    if (parts.size() != 4)
        return std::nullopt;
    bool dayOk = false, yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    // An unknown name has index -1, so month becomes 0 and is refused below; Nov has index 10 and
    // becomes 11.
    const int month = kMonths.indexOf(parts[1]) + 1;
    const int year = parts[2].toInt(&yearOk);
    const QTime time = QTime::fromString(QString::fromLatin1(parts[3]), QStringLiteral("HH:mm:ss"));
    const QDate date(year, month, day);
    if (!dayOk || !yearOk || month == 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}

}  // namespace velmarine::net
