/*
 * Joins a base URL and a path as encoded bytes, so existing percent-encoding is kept.
 */
#include "platform/net/endpoint_url.h"

namespace velmarine::net {

QUrl endpointUrl(const QUrl &base, const QByteArray &encodedPath)
{
    QByteArray encoded = base.toEncoded();
    while (encoded.endsWith('/'))
        encoded.chop(1);
    return QUrl::fromEncoded(encoded + encodedPath, QUrl::StrictMode);
}

}  // namespace velmarine::net
