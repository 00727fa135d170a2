// The recorder's reading of its channel arguments, from bytes as they come
// over "velmarine/mp4": whatever they hold, what is taken is in range.
#include <QByteArray>

#include <cstdint>

#include "host/recorder/channel_arguments.h"
#include "platform/channels/standard_codec.h"
#include "tests/fuzz/fuzz_check.h"

using velmarine::host::ChannelArguments;
using namespace velmarine::channels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ChannelValue arguments;
    try {
        arguments = StandardCodec::decode(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    } catch (const CodecError &) {
        return 0;
    }
    if (const auto start = ChannelArguments::start(arguments)) {
        FUZZ_CHECK(start->width >= ChannelArguments::kMinSide && start->width <= ChannelArguments::kMaxSide);
        FUZZ_CHECK(start->height >= ChannelArguments::kMinSide && start->height <= ChannelArguments::kMaxSide);
        FUZZ_CHECK(start->fps >= 1 && start->fps <= 60);
    }
    ChannelArguments::frame(arguments);
    ChannelArguments::muted(arguments);
    return 0;
}
