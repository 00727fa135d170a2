/*
 * Reads the iceServers list of a browser-style configuration and sorts its addresses into STUN and
 * TURN URIs. One server entry may hold several addresses, which share its username and credential;
 * each is split at its first colon into scheme and rest and rebuilt with "://". Missing or wrongly
 * typed data yields an empty or shorter list rather than an error.
 */
#include "platform/rtc/ice_server_config.h"

#include <QRegularExpression>
#include <QUrl>

namespace velmarine::rtc {

using channels::ChannelList;
using channels::ChannelMap;
using channels::ChannelValue;

namespace {

// The single "url" key counts only when "urls" is null. A lone string becomes a list of one; list
// entries that are not strings are dropped.
QStringList urlsOf(const ChannelValue &server)
{
    const ChannelValue &urls = server[QStringLiteral("urls")];
    const ChannelValue &url = urls.isNull() ? server[QStringLiteral("url")] : urls;
    if (const auto *one = url.get<QString>())
        return {*one};
    QStringList out;
    if (const auto *list = url.get<ChannelList>()) {
        for (const auto &entry : *list) {
            if (const auto *s = entry.get<QString>())
                out << *s;
        }
    }
    return out;
}

QString stringOf(const ChannelValue &value)
{
    const auto *s = value.get<QString>();
    return s ? *s : QString();
}

}  // namespace

IceServerConfig IceServerConfig::fromConfiguration(const ChannelMap &configuration)
{
    IceServerConfig config;
    auto it = configuration.find(QStringLiteral("iceServers"));
    if (it == configuration.end())
        return config;
    const auto *servers = it->second.get<ChannelList>();
    if (!servers)
        return config;
    for (const auto &server : *servers) {
        const QString username = stringOf(server[QStringLiteral("username")]);
        const QString credential = stringOf(server[QStringLiteral("credential")]);
        for (const QString &url : urlsOf(server)) {
            // "stun:host:port", "turn:host:port?transport=udp", "turns:host:port"
            const int colon = url.indexOf(QLatin1Char(':'));
            // Skips text with no colon (-1) and text with an empty scheme (0).
            if (colon <= 0)
                continue;
            const QString scheme = url.left(colon).toLower();
            const QString rest = url.mid(colon + 1).remove(QRegularExpression(QStringLiteral("^//")));
            if (rest.isEmpty())
                continue;
            if (scheme == QLatin1String("stun") || scheme == QLatin1String("stuns")) {
                if (config.stunServer.isEmpty())
                    config.stunServer = QStringLiteral("stun://") + rest;
                config.stunServers << QStringLiteral("stun://") + rest;
            } else if (scheme == QLatin1String("turn") || scheme == QLatin1String("turns")) {
                // Credentials go percent-encoded: a ':' or '@' in them would break the URI.
                const QString user = QString::fromUtf8(QUrl::toPercentEncoding(username));
                const QString password = QString::fromUtf8(QUrl::toPercentEncoding(credential));
                config.turnServers << scheme + QStringLiteral("://") + user + QLatin1Char(':') + password
                        + QLatin1Char('@') + rest;
            }
        }
    }
    return config;
}

}  // namespace velmarine::rtc
