/*
 * Derives a recording's average video bit rate from its picture size and frame rate.
 */
#include "host/recorder/media_writer.h"

#include <algorithm>

namespace velmarine::host {

std::int64_t MediaWriter::videoBitRate(std::int64_t width, std::int64_t height, std::int64_t fps)
{
    // 1280 x 720 at 15 gives 1,935,360, which the clamp raises to 2,500,000.
    const double product = static_cast<double>(width * height * fps) * 0.14;
    const auto rate = static_cast<std::int64_t>(product);
    return std::clamp<std::int64_t>(rate, 2'500'000, 24'000'000);
}

}  // namespace velmarine::host
