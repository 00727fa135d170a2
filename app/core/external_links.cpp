/*
 * Prepares text for use inside addresses and hands finished addresses to the desktop. The two
 * functions are independent: openExternalUrl() encodes nothing itself, so callers encode the parts
 * first.
 */
#include "app/core/external_links.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmarine::core {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
}

}  // namespace

QString encodeUriComponent(const QString &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    // The worst case, where every byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            out.append(QLatin1Char(c));
            continue;
        }
        // Plain char may be signed, and a negative value would index outside kHex. The two bytes
        // of é, C3 and A9, come out as %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        out.append(QLatin1Char('%'));
        out.append(QLatin1Char(kHex[byte >> 4]));
        out.append(QLatin1Char(kHex[byte & 0x0F]));
    }
    return out;
}

bool openExternalUrl(const QString &address)
{
    // Strict parsing: an address with characters an address may not hold is refused
    // here rather than repaired into something else.
    const QUrl url(address, QUrl::StrictMode);
    // A relative address such as "page/one" is valid to QUrl, so the scheme needs its own test.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace velmarine::core
