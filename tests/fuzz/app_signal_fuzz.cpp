// The app's reading of a room reply: {"signals": [...]} from the edge service,
// each item checked field by field. A signal read back from its own JSON is the
// same signal.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

#include "app/session/call/signal_message.h"
#include "tests/fuzz/fuzz_check.h"

using velmarine::session::SignalMessage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return 0;
    for (const QJsonValue &item : document.object().value(QLatin1String("signals")).toArray()) {
        const QJsonObject object = item.toObject();
        SignalMessage::readTs(object);
        const auto message = SignalMessage::fromJson(object);
        if (!message)
            continue;
        const QByteArray json = message->toJson();
        const auto again = SignalMessage::fromJson(QJsonDocument::fromJson(json).object());
        FUZZ_CHECK(again && again->toJson() == json);
    }
    return 0;
}
