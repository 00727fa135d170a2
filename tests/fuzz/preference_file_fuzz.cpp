// The preference file reader: any bytes give entries, unreadable entries with
// their reasons, or an error for the file as a whole; never both a value and a
// reason for one key.
#include <QByteArray>

#include <cstdint>

#include "platform/prefs/preference_file_reader.h"
#include "tests/fuzz/fuzz_check.h"

using velmarine::prefs::PreferenceFileReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto contents = PreferenceFileReader::read(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (const auto &[key, problem] : contents.unreadable) {
        FUZZ_CHECK(!contents.values.contains(key));
        FUZZ_CHECK(!problem.isEmpty());
    }
    return 0;
}
