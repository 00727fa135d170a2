#pragma once

#include "edge/bug_report.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

struct sqlite3;

namespace velmarine::edge {

// Bug reports in an SQLite database in the data folder (WAL, file mode 0600).
// The client address is kept only as a salted hash, so reports from one network
// can be told apart without storing where they came from.
class BugReportStore
{
public:
    // Throws std::runtime_error when the database cannot be opened or made.
    explicit BugReportStore(const std::filesystem::path &dataDir);
    ~BugReportStore();
    BugReportStore(const BugReportStore &) = delete;
    BugReportStore &operator=(const BugReportStore &) = delete;

    // True once the row is committed.
    bool insert(const BugReport &report, const std::string &clientAddress, int64_t receivedMs);

    static constexpr const char *kFileName = "bug-reports.sqlite3";

private:
    std::string clientHash(const std::string &address) const;

    std::mutex m_mutex;
    sqlite3 *m_db = nullptr;
    std::string m_salt;
};

}  // namespace velmarine::edge
