/*
 * Checks the codec from both sides: values that must survive encode() followed by decode(), and
 * byte strings for which decode() must throw CodecError. The first two tests over many inputs take
 * them from tables of named cases, and SCOPED_TRACE puts the case's name into a failure. nested()
 * supplies the depth cases of both tables, so the limit is probed at kMaxDepth, which must pass,
 * and one level above it, which must not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/channels/standard_codec.h"

using namespace velmarine::channels;

namespace {

struct RoundTripCase
{
    const char *name;
    ChannelValue value;
};

// Wraps the integer 7 in depth one-element lists: nested(0) is the bare integer and nested(2) is
// [[7]].
ChannelValue nested(int depth)
{
    ChannelValue v = std::int64_t{7};
    for (int i = 0; i < depth; ++i)
        v = ChannelList{v};
    return v;
}

std::vector<RoundTripCase> roundTripCases()
{
    // Since 31 is odd, i * 31 cut to a byte runs through all 256 values before it repeats, so a
    // block lost or moved shows up in the comparison unless the shift is a multiple of 256.
    QByteArray large(5 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31);
    return {
        {"null", ChannelValue{}},
        {"true", true},
        {"false", false},
        {"zero", std::int64_t{0}},
        {"int64 max", std::numeric_limits<std::int64_t>::max()},
        {"int64 min", std::numeric_limits<std::int64_t>::min()},
        {"double", 3.25},
        {"negative zero", -0.0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"denormal", std::numeric_limits<double>::denorm_min()},
        {"empty string", QString()},
        {"non-ASCII string", QStringLiteral("Zoë — 配信 🎙️")},
        {"string of 300 bytes", QString(300, QLatin1Char('x'))},
        {"string of 70000 bytes", QString(70000, QLatin1Char('y'))},
        {"empty bytes", QByteArray()},
        {"large bytes", large},
        {"empty list", ChannelList{}},
        {"empty map", ChannelMap{}},
        {"mixed list", ChannelList{ChannelValue{}, true, std::int64_t{-5}, 1.5, "a", QByteArray("\x00\xff", 2)}},
        {"map with nesting",
         ChannelMap{{"path", "/tmp/velmarine_1.mp4"},
                    {"size", ChannelMap{{"w", std::int64_t{1280}}, {"h", std::int64_t{720}}}},
                    {"persons", ChannelList{}},
                    {"ünïcode key", ChannelList{ChannelMap{}, ChannelList{}}}}},
        {"deep nesting at the limit", nested(StandardCodec::kMaxDepth)},
        {"list of 1000 items", ChannelList(1000, ChannelValue{std::int64_t{1}})},
    };
}

}  // namespace

TEST(StandardCodec, RoundTripsEveryKindOfValue)
{
    for (const auto &c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = StandardCodec::encode(c.value);
        const ChannelValue back = StandardCodec::decode(bytes);
        // The NaN case passes only if ChannelValue counts two NaNs as equal, which plain doubles
        // do not.
        EXPECT_TRUE(back == c.value);
        // Pins the stored alternative as well as the value, so an integer cannot come back as a
        // double of the same size.
        EXPECT_EQ(back.storage().index(), c.value.storage().index());
    }
}

// Plain doubles compare -0.0 equal to 0.0, so the sign bit is read directly.
TEST(StandardCodec, KeepsTheSignOfNegativeZero)
{
    const ChannelValue back = StandardCodec::decode(StandardCodec::encode(-0.0));
    ASSERT_TRUE(back.is<double>());
    EXPECT_TRUE(std::signbit(*back.get<double>()));
}

TEST(StandardCodec, RefusesMalformedInput)
{
    const QByteArray validMap = StandardCodec::encode(ChannelMap{{"k", "value"}});
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The byte literals carry explicit lengths because a bare char pointer would end at the first
    // zero byte. The deep nesting case is encoded while this table is built, outside EXPECT_THROW,
    // so encode() has to accept the extra level and the refusal has to come from decode().
    const std::vector<Case> cases = {
        {"empty input", QByteArray()},
        {"unknown tag", QByteArray("\x09", 1)},
        {"truncated int64", QByteArray("\x03\x01\x02", 3)},
        {"truncated double", QByteArray("\x04\x00", 2)},
        {"string longer than the message",
         QByteArray("\x05\x10"
                    "abc",
                    5)},
        {"bytes with a 32-bit size past the end", QByteArray("\x06\xff\xff\xff\xff\x7f", 6)},
        {"list count far beyond the message", QByteArray("\x07\xff\x00\x00\x00\x10", 6)},
        {"map count beyond the message", QByteArray("\x08\x05\x01k\x00", 5)},
        {"truncated size prefix", QByteArray("\x05\xfe\x01", 3)},
        {"invalid UTF-8", QByteArray("\x05\x02\xc3\x28", 4)},
        {"map key that is not UTF-8", QByteArray("\x08\x01\x01\xff\x00", 5)},
        {"trailing bytes", StandardCodec::encode(true) + QByteArray("\x00", 1)},
        {"truncated map", validMap.left(validMap.size() - 2)},
        {"nested too deeply", StandardCodec::encode(nested(StandardCodec::kMaxDepth + 1))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(StandardCodec::decode(c.bytes), CodecError);
    }
}

TEST(StandardCodec, RefusesEveryTruncationOfAValidMessage)
{
    const QByteArray bytes = StandardCodec::encode(ChannelMap{
        {"data", QByteArray(300, 'z')}, {"w", std::int64_t{640}}, {"h", 360.0}, {"list", ChannelList{"a", false}}});
    // Runs from the empty prefix to one byte short of the whole message, which is itself valid.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(StandardCodec::decode(bytes.left(n)), CodecError) << "prefix of " << n << " bytes";
}
