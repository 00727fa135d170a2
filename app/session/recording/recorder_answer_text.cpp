/*
 * Turns recorder answers into plain text for log lines and messages; lists and maps are written by
 * recursion into their items.
 */
#include "app/session/recording/recorder_answer_text.h"

#include <QStringList>

namespace velmarine::session {

QString channelValueText(const channels::ChannelValue &value)
{
    using channels::ChannelList;
    using channels::ChannelMap;
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // The branches are picked at compile time by exact type. The last else takes what is
            // left and reads it as key and value pairs, so a new alternative in the variant needs
            // its own branch before it.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("null");
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                // A double is written with six significant digits: 1234567.0 becomes 1.23457e+06.
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                // Only the size is given, which keeps raw data out of the log.
                return QStringLiteral("<%1 bytes>").arg(v.size());
            } else if constexpr (std::is_same_v<T, ChannelList>) {
                QStringList items;
                for (const auto &item : v)
                    items << channelValueText(item);
                return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
            } else {
                QStringList items;
                for (const auto &[key, item] : v)
                    items << key + QStringLiteral(": ") + channelValueText(item);
                return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
            }
        },
        value.storage());
}

QString responseErrorText(const channels::MethodResponse &response)
{
    if (response.kind == channels::MethodResponse::Kind::notImplemented)
        return QStringLiteral("not implemented");
    // Success is not tested here, so callers must have ruled it out first.
    return response.message.isEmpty() ? response.code : response.message;
}

}  // namespace velmarine::session
