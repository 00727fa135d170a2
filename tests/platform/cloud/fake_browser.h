#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

#include "platform/cloud/browser_opener.h"

namespace velmarine::testing {

// Stands in for the user's browser in a sign-in: records the address it was
// sent to, then (from the event loop) comes back to the redirect address with
// the queries the test gives, as a browser would after the user's choice.
class FakeBrowser final : public cloud::BrowserOpener
{
public:
    // Given the opened address, the visits to make: each one a path and query
    // on the redirect address.
    using Script = std::function<QList<QPair<QString, QUrlQuery>>(const QUrl &opened)>;

    explicit FakeBrowser(Script script = {}, bool opens = true);

    bool open(const QUrl &url) override;

    const QList<QUrl> &opened() const { return m_opened; }
    // The HTTP status of each visit, in order.
    const QList<int> &statuses() const { return m_statuses; }

    // The query of the last opened address.
    QUrlQuery lastQuery() const { return QUrlQuery(m_opened.value(m_opened.size() - 1)); }

    // The state the opened address carries, for scripts that come back properly.
    static QString stateOf(const QUrl &opened);

private:
    void visit(QUrl url, QList<QUrl> rest);

    Script m_script;
    bool m_opens;
    QList<QUrl> m_opened;
    QList<int> m_statuses;
    std::shared_ptr<QNetworkAccessManager> m_network;
};

}  // namespace velmarine::testing
