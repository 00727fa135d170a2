#pragma once

#include <QString>
#include <QUrl>

namespace velmarine::cloud {

// A credential of an identity provider in the form the authentication service
// takes it: a form-encoded post body naming the provider. Holds a secret token.
struct IdpCredential
{
    QString postBody;

    static IdpCredential google(const QString &idToken)
    {
        return IdpCredential{QStringLiteral("id_token=%1&providerId=google.com")
                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(idToken)))};
    }
};

}  // namespace velmarine::cloud
