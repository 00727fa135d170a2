#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace velmarine::testing {

// Takes the desktop's URL opener for one scheme while it lives and keeps what
// it was asked to open, so no test starts a browser or a mail program.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    explicit UrlCatcher(QString scheme)
        : m_scheme(std::move(scheme))
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    const QList<QUrl> &opened() const { return m_opened; }

public slots:
    void open(const QUrl &url) { m_opened.append(url); }

private:
    QString m_scheme;
    QList<QUrl> m_opened;
};

}  // namespace velmarine::testing
