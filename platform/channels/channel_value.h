#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "platform/platform_export.h"

namespace velmarine::channels {

class ChannelValue;
using ChannelList = std::vector<ChannelValue>;
using ChannelMap = std::map<QString, ChannelValue>;

// One value of the standard channel codec: null, bool, int64, double, string
// (UTF-8 on the wire), bytes, list or string-keyed map.
class VELMARINE_PLATFORM_EXPORT ChannelValue
{
public:
    using Storage =
        std::variant<std::monostate, bool, std::int64_t, double, QString, QByteArray, ChannelList, ChannelMap>;

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) { }
    ChannelValue(bool v)
        : m_value(v)
    {
    }
    ChannelValue(int v)
        : m_value(std::int64_t{v})
    {
    }
    ChannelValue(std::int64_t v)
        : m_value(v)
    {
    }
    ChannelValue(double v)
        : m_value(v)
    {
    }
    ChannelValue(const char *v)
        : m_value(QString::fromUtf8(v))
    {
    }
    ChannelValue(QString v)
        : m_value(std::move(v))
    {
    }
    ChannelValue(QByteArray v)
        : m_value(std::move(v))
    {
    }
    ChannelValue(ChannelList v)
        : m_value(std::move(v))
    {
    }
    ChannelValue(ChannelMap v)
        : m_value(std::move(v))
    {
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    template<typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_value);
    }
    template<typename T>
    const T *get() const
    {
        return std::get_if<T>(&m_value);
    }
    const Storage &storage() const { return m_value; }

    // A number is an int64 or a double.
    bool isNumber() const { return is<std::int64_t>() || is<double>(); }
    std::optional<double> toNumber() const;

    // Member of a map value; null when this is not a map or the key is absent.
    const ChannelValue &operator[](const QString &key) const;

    bool operator==(const ChannelValue &other) const;

private:
    Storage m_value;
};

}  // namespace velmarine::channels
