#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace velmarine::net {
class HttpClient;
struct HttpResponse;
}  // namespace velmarine::net

namespace velmarine::accounts {

// Posts one bug report to the edge service. A new sender is made for every
// opening of the report dialog.
class BugReportSender
{
public:
    static constexpr std::chrono::milliseconds kDeadline{15000};

    // systemText: what the report says about the system (the real one by default).
    BugReportSender(std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl, QString systemText,
                    std::chrono::milliseconds deadline = kDeadline);
    BugReportSender(std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl);

    // None when the service took the report; otherwise the text to show. The
    // service's own error text is shown, except with status 404 (whatever
    // answered there is not our service); no answer at all, or none within 15 s,
    // gives the connection text.
    QCoro::Task<std::optional<QString>> send(QString email, QString message) const;

    // The rule above for one answer.
    static std::optional<QString> outcomeOf(const net::HttpResponse &response);
    // The request's JSON body.
    QByteArray requestBody(const QString &email, const QString &message) const;
    const QUrl &endpoint() const { return m_endpoint; }

private:
    std::shared_ptr<net::HttpClient> m_http;
    QUrl m_endpoint;
    QString m_systemText;
    std::chrono::milliseconds m_deadline;
};

}  // namespace velmarine::accounts
