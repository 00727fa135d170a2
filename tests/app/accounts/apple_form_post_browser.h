#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

#include "platform/cloud/browser_opener.h"

class QNetworkReply;

namespace velmarine::testing {

// Stands in for the browser on Apple's page: Apple answers a desktop sign-in by
// a form post to its redirect address (the edge service's relay), and the
// browser then follows the relay's redirect. The test gives the fields to post.
class AppleFormPostBrowser final : public cloud::BrowserOpener
{
public:
    using Fields = QList<QPair<QString, QString>>;
    // Given the query of the opened address, the fields of the post.
    using Answer = std::function<Fields(const QUrlQuery &opened)>;

    explicit AppleFormPostBrowser(Answer answer);

    bool open(const QUrl &url) override;

    const QList<QUrl> &opened() const { return m_opened; }
    // Each address the browser went to (the relay, then where it was sent on),
    // and the status of each.
    const QList<QUrl> &landedOn() const { return m_landedOn; }
    const QList<int> &statuses() const { return m_statuses; }

    // The nonce Apple would get back as the part of the state after the port.
    static QString stateOf(const QUrlQuery &opened);

private:
    void record(QNetworkReply *reply);

    Answer m_answer;
    QList<QUrl> m_opened;
    QList<QUrl> m_landedOn;
    QList<int> m_statuses;
    std::shared_ptr<QNetworkAccessManager> m_network;
};

}  // namespace velmarine::testing
