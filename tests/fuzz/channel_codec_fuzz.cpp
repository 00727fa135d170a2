// The channel codec: any bytes decode to a value or a CodecError, never a
// crash, and a decoded value encodes back to bytes that decode the same way.
#include <QByteArray>

#include <cstdint>

#include "platform/channels/standard_codec.h"
#include "tests/fuzz/fuzz_check.h"

using namespace velmarine::channels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const ChannelValue value = StandardCodec::decode(bytes);
        const QByteArray encoded = StandardCodec::encode(value);
        FUZZ_CHECK(StandardCodec::encode(StandardCodec::decode(encoded)) == encoded);
    } catch (const CodecError &) {
    }
    return 0;
}
