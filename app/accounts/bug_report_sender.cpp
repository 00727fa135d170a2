/*
 * Turns one bug report into a JSON POST and the answer into either nothing or a text for the user.
 * The constructor fixes the endpoint, system text and deadline, so a send adds just the e-mail and
 * the message. send() builds the request with requestBody, awaits the client and lets outcomeOf
 * judge the response. Neither text is trimmed or checked on the way, which leaves that to the
 * caller.
 */
#include "app/accounts/bug_report_sender.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "app/accounts/bug_report_rules.h"
#include "platform/net/endpoint_url.h"
#include "platform/net/http_client.h"
#include "platform/net/json_object_writer.h"

namespace velmarine::accounts {

// The system text is cut here as well, since a caller may pass one of any length; cutting a text
// already within 200 characters changes nothing.
BugReportSender::BugReportSender(std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl, QString systemText,
                                 std::chrono::milliseconds deadline)
    : m_http(std::move(http))
    , m_endpoint(net::endpointUrl(edgeBaseUrl, "/api/bug-report"))
    , m_systemText(cutText(systemText, kMaxSystemTextLength))
    , m_deadline(deadline)
{
}

BugReportSender::BugReportSender(std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl)
    : BugReportSender(std::move(http), std::move(edgeBaseUrl), systemVersionText())
{
}

QByteArray BugReportSender::requestBody(const QString &email, const QString &message) const
{
    return net::JsonObjectWriter()
        .add(QLatin1String("message"), message)
        .add(QLatin1String("email"), email)
        .add(QLatin1String("app"), kBugReportAppName)
        .add(QLatin1String("version"), kBugReportAppVersion)
        .add(QLatin1String("system"), m_systemText)
        .finish();
}

// The strings are taken by value so that they live in the coroutine itself, not in a caller that
// may have moved on.
QCoro::Task<std::optional<QString>> BugReportSender::send(QString email, QString message) const
{
    // This copy keeps the client alive during the await even if the sender is destroyed meanwhile.
    // Members are read only before the await, and outcomeOf is static, so nothing afterwards needs
    // the sender.
    const auto http = m_http;
    net::HttpRequest request;
    request.method = "POST";
    request.url = m_endpoint;
    request.contentType = "application/json";
    request.body = requestBody(email, message);
    request.deadline = m_deadline;
    const net::HttpResponse response = co_await http->send(std::move(request));
    co_return outcomeOf(response);
}

std::optional<QString> BugReportSender::outcomeOf(const net::HttpResponse &response)
{
    if (!response.replied())
        return QStringLiteral("Could not send the report. Check your connection.");
    // A body that is not JSON counts as no body.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // A document that failed to parse yields an empty object here, and the isObject() test then
    // leads to the general text at the end.
    const QJsonObject body = document.object();
    if (document.isObject()) {
        // Success needs both the status and a real boolean: 200 with {"ok":true} gives none, while
        // 201 with the same body, or 200 with {"ok":"true"}, gives an error text.
        if (response.status == 200 && body.value(QStringLiteral("ok")) == QJsonValue(true))
            return std::nullopt;
        const QJsonValue error = body.value(QStringLiteral("error"));
        // An error that is missing, empty or not a string falls through to the general text, so
        // the user never gets a blank message.
        if (response.status != 404 && error.isString() && !error.toString().isEmpty())
            return error.toString();
    }
    return QStringLiteral("Could not send the report.");
}

}  // namespace velmarine::accounts
