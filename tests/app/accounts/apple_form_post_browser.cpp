/*
 * Answers an opened authorization address by posting the test's fields to the address in its
 * redirect_uri, then follows each 303 reply by hand. open() only queues the post and returns true,
 * so nothing is sent until the caller runs the event loop. record() handles the post's reply and
 * calls itself for the next hop. It appends one address and one status per reply, so the two lists
 * stay aligned by index.
 */
#include "tests/app/accounts/apple_form_post_browser.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace velmarine::testing {

AppleFormPostBrowser::AppleFormPostBrowser(Answer answer)
    : m_answer(std::move(answer))
    , m_network(std::make_shared<QNetworkAccessManager>())
{
}

QString AppleFormPostBrowser::stateOf(const QUrlQuery &opened)
{
    return opened.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

bool AppleFormPostBrowser::open(const QUrl &url)
{
    m_opened.append(url);
    const QUrlQuery query(url);
    const QUrl relay(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    QByteArray body;
    for (const auto &[name, value] : m_answer(query)) {
        if (!body.isEmpty())
            body += '&';
        // Name and value are encoded separately, so a value such as "a&b" goes out as "a%26b" and
        // cannot split into two fields.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    // From the event loop, as a browser answers after the user's choice.
    QTimer::singleShot(0, m_network.get(), [this, relay, body] {
        QNetworkRequest request(relay);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        record(m_network->post(request, body));
    });
    return true;
}

void AppleFormPostBrowser::record(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        reply->deleteLater();
        m_landedOn.append(reply->url());
        // A reply without an HTTP status, such as a failed connection, is recorded as 0.
        m_statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        // A browser follows a 303 with a GET of its Location, here by hand so
        // each step is seen.
        const QUrl next = reply->url().resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
        if (m_statuses.last() == 303 && next.isValid()) {
            QNetworkRequest request(next);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            record(m_network->get(request));
        }
    });
}

}  // namespace velmarine::testing
