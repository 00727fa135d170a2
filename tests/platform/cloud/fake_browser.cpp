/*
 * Plays the browser's half of a sign-in. open() records the address and turns the script's paths
 * and queries into visits to its redirect_uri; visit() fetches them one at a time, each started
 * when the last has finished.
 */
#include "tests/platform/cloud/fake_browser.h"

#include <QNetworkReply>
#include <QTimer>

namespace velmarine::testing {

FakeBrowser::FakeBrowser(Script script, bool opens)
    : m_script(std::move(script))
    , m_opens(opens)
    , m_network(std::make_shared<QNetworkAccessManager>())
{
}

QString FakeBrowser::stateOf(const QUrl &opened)
{
    return QUrlQuery(opened).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

bool FakeBrowser::open(const QUrl &url)
{
    if (!m_opens)
        return false;
    m_opened.append(url);
    if (!m_script)
        return true;
    const QUrl redirect(QUrlQuery(url).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    QList<QUrl> visits;
    for (const auto &[path, query] : m_script(url)) {
        QUrl visit = redirect;
        visit.setPath(path);
        visit.setQuery(query);
        visits.append(visit);
    }
    // Runs only once control is back in the event loop, after open() has returned. The browser
    // must outlive its visits, as the callbacks hold this.
    QTimer::singleShot(0, [this, visits] {
        if (!visits.isEmpty())
            visit(visits.first(), visits.mid(1));
    });
    return true;
}

void FakeBrowser::visit(QUrl url, QList<QUrl> rest)
{
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, [this, reply, rest] {
        // A visit that got no HTTP answer is recorded as 0.
        m_statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        reply->deleteLater();
        if (!rest.isEmpty())
            visit(rest.first(), rest.mid(1));
    });
}

}  // namespace velmarine::testing
