/*
 * Converts channel values to bytes and back. Writer appends a tag and then the payload, calling
 * itself for the items of lists and maps. Reader mirrors it with a position that moves forward
 * through the message, and each read passes through take(), which checks the bytes left first. The
 * two must change together, since the layout is held only by their matching code.
 */
#include "platform/channels/standard_codec.h"

#include <QStringDecoder>

#include <bit>
#include <cstring>

namespace velmarine::channels {

namespace {

// These numbers are the wire format, so both ends must agree on them. A bool has no payload: its
// value is in the tag.
enum Tag : std::uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInt64 = 3,
    kDouble = 4,
    kString = 5,
    kBytes = 6,
    kList = 7,
    kMap = 8,
};

// Numbers and sizes are copied straight from memory, which gives the little-endian layout only on
// such a host.
static_assert(std::endian::native == std::endian::little, "the codec writes the host's byte order");

class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
    {
    }

    void value(const ChannelValue &v)
    {
        // The type held by the variant picks the write() overload; those for lists and maps come
        // back to value() for each item.
        std::visit([this](const auto &x) { write(x); }, v.storage());
    }

private:
    void raw(const void *data, qsizetype n) { m_out.append(static_cast<const char *>(data), n); }
    void tag(Tag t) { m_out.append(static_cast<char>(t)); }

    void size(std::size_t n)
    {
        // 254 and 255 are markers, so only smaller sizes fit in the single byte. Size 200 is the
        // byte 200, size 254 becomes 254, 254, 0, and size 70000 becomes 255 followed by 0x70,
        // 0x11, 0x01, 0x00.
        if (n < 254) {
            m_out.append(static_cast<char>(n));
        } else if (n <= 0xffff) {
            m_out.append(static_cast<char>(254));
            const auto v = static_cast<std::uint16_t>(n);
            raw(&v, 2);
        } else {
            if (n > 0xffffffffu)
                throw CodecError("value too large for the channel codec");
            m_out.append(static_cast<char>(255));
            const auto v = static_cast<std::uint32_t>(n);
            raw(&v, 4);
        }
    }

    void utf8(const QString &s)
    {
        // The size counts UTF-8 bytes, not QString characters: "é" is one character but has size
        // 2.
        const QByteArray b = s.toUtf8();
        size(static_cast<std::size_t>(b.size()));
        m_out.append(b);
    }

    void write(std::monostate) { tag(kNull); }
    void write(bool b) { tag(b ? kTrue : kFalse); }
    void write(std::int64_t i)
    {
        tag(kInt64);
        raw(&i, 8);
    }
    void write(double d)
    {
        tag(kDouble);
        raw(&d, 8);
    }
    void write(const QString &s)
    {
        tag(kString);
        utf8(s);
    }
    void write(const QByteArray &b)
    {
        tag(kBytes);
        size(static_cast<std::size_t>(b.size()));
        m_out.append(b);
    }
    void write(const ChannelList &list)
    {
        tag(kList);
        size(list.size());
        for (const auto &item : list)
            value(item);
    }
    void write(const ChannelMap &map)
    {
        tag(kMap);
        size(map.size());
        // std::map iterates in key order, so the order of insertion does not affect the bytes.
        for (const auto &[key, item] : map) {
            // A key is written without a tag, so the reader must call utf8() for it and not
            // value().
            utf8(key);
            value(item);
        }
    }

    QByteArray &m_out;
};

class Reader
{
public:
    // Only a pointer into the array is held, so the array must outlive the reader.
    explicit Reader(const QByteArray &in)
        : m_data(in.constData())
        , m_size(static_cast<std::size_t>(in.size()))
    {
    }

    ChannelValue value(int depth)
    {
        // Bounds the recursion that a message can cause. The outermost value has depth 0, so one
        // at depth 64 is still read and one at depth 65 is refused.
        if (depth > StandardCodec::kMaxDepth)
            throw CodecError("channel message nested too deeply");
        switch (byte()) {
        case kNull:
            return {};
        case kFalse:
            return false;
        case kTrue:
            return true;
        case kInt64: {
            std::int64_t i;
            copy(&i, 8);
            return i;
        }
        case kDouble: {
            double d;
            copy(&d, 8);
            return d;
        }
        case kString:
            return utf8();
        case kBytes: {
            const std::size_t n = size();
            const char *p = take(n);
            // This constructor copies, so the result does not depend on the message staying alive.
            return QByteArray(p, static_cast<qsizetype>(n));
        }
        case kList: {
            const std::size_t n = size();
            // Every item takes at least one byte: refuse counts the message cannot hold
            // before reserving anything.
            need(n);
            ChannelList list;
            list.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
                list.push_back(value(depth + 1));
            return list;
        }
        case kMap: {
            const std::size_t n = size();
            need(2 * n);  // a key size and a value tag at the least
            ChannelMap map;
            for (std::size_t i = 0; i < n; ++i) {
                // Read in a statement of its own, because the evaluation order of function
                // arguments would not guarantee key before value.
                QString key = utf8();
                // When a key occurs twice, the later value replaces the earlier one.
                map.insert_or_assign(std::move(key), value(depth + 1));
            }
            return map;
        }
        default:
            throw CodecError("unknown value tag in channel message");
        }
    }

    bool atEnd() const { return m_pos == m_size; }

private:
    void need(std::size_t n) const
    {
        // m_pos stays at or below m_size, so the subtraction cannot wrap, whereas m_pos + n could
        // for a huge n.
        if (n > m_size - m_pos)
            throw CodecError("channel message truncated");
    }
    const char *take(std::size_t n)
    {
        need(n);
        const char *p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    void copy(void *dst, std::size_t n) { std::memcpy(dst, take(n), n); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(*take(1)); }

    std::size_t size()
    {
        const std::uint8_t first = byte();
        if (first < 254)
            return first;
        // Longer forms than needed are accepted: 254, 5, 0 reads as size 5.
        if (first == 254) {
            std::uint16_t v;
            copy(&v, 2);
            return v;
        }
        std::uint32_t v;
        copy(&v, 4);
        return v;
    }

    QString utf8()
    {
        const std::size_t n = size();
        const char *p = take(n);
        // Stateless makes a sequence cut off at the end an error instead of leaving it waiting for
        // more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = decoder(QByteArrayView(p, static_cast<qsizetype>(n)));
        // The conversion happens while the QString above is built, so the error state is
        // meaningful only from here on.
        if (decoder.hasError())
            throw CodecError("invalid UTF-8 in channel message");
        return s;
    }

    const char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace

QByteArray StandardCodec::encode(const ChannelValue &value)
{
    QByteArray out;
    Writer(out).value(value);
    return out;
}

ChannelValue StandardCodec::decode(const QByteArray &bytes)
{
    Reader reader(bytes);
    ChannelValue v = reader.value(0);
    // A message is exactly one value. An empty one has already failed in the reader, at its tag
    // byte.
    if (!reader.atEnd())
        throw CodecError("unexpected bytes after channel message");
    return v;
}

}  // namespace velmarine::channels
