/*
 * Stores reports in a local database and replaces the sender's address with a hash. The
 * constructor prepares things in a fixed order: the private folder, the salt, the database file
 * with its mode, then the connection and the table. An insert hashes the address, takes the mutex
 * and runs one prepared statement on the shared connection. Setup failures throw, while insert
 * failures are logged and returned as false.
 */
#include "edge/bug_report_store.h"

#include "edge/edge_log.h"
#include "edge/text_codec.h"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmarine::edge {
namespace {

// The salt must outlive restarts: with a different one, the same address hashes differently and no
// longer matches its older rows.
constexpr const char *kSaltFile = "client-salt";
constexpr size_t kSaltBytes = 32;

constexpr const char *kSchema = R"(
CREATE TABLE IF NOT EXISTS bug_reports (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    received_at_ms INTEGER NOT NULL,
    client_hash TEXT NOT NULL,
    message TEXT NOT NULL,
    email TEXT NOT NULL,
    app TEXT NOT NULL,
    version TEXT NOT NULL,
    system TEXT NOT NULL
))";

// Makes the file with mode 0600 when it does not exist yet; SQLite gives its
// -wal and -shm files the mode of the database file.
void createPrivateFile(const std::filesystem::path &file)
{
    // Without O_TRUNC an existing database keeps its content. The mode given to open applies just
    // to a new file, so the fchmod below also sets it on an existing one.
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file.string());
    ::fchmod(fd, 0600);
    ::close(fd);
}

std::string loadOrMakeSalt(const std::filesystem::path &file)
{
    {
        std::ifstream in(file, std::ios::binary);
        std::string salt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A salt file that is missing or has another length falls through and is replaced by a new
        // salt.
        if (salt.size() == kSaltBytes)
            return salt;
    }
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("no random bytes for the client salt");
    const int fd = ::open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    // fsync puts the salt on disk before hashes made with it are stored.
    if (fd < 0 || ::write(fd, salt.data(), salt.size()) != ssize_t(salt.size()) || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot write " + file.string());
    }
    ::close(fd);
    return salt;
}

}  // namespace

BugReportStore::BugReportStore(const std::filesystem::path &dataDir)
{
    std::filesystem::create_directories(dataDir);
    ::chmod(dataDir.c_str(), 0700);
    m_salt = loadOrMakeSalt(dataDir / kSaltFile);
    const auto file = dataDir / kFileName;
    createPrivateFile(file);
    // SQLITE_OPEN_CREATE is absent, so the file has to exist by now; SQLite treats an empty file
    // as an empty database.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        const std::string error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // SQLite can hand back a handle even when opening fails. It must be closed, and after the
        // error text has been copied from it.
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + error);
    }
    // A lock held by another connection is waited for up to two seconds before a call fails as
    // busy.
    sqlite3_busy_timeout(m_db, 2000);
    char *error = nullptr;
    // FULL: a report answered "ok" survives a power cut too.
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") + kSchema;
    if (sqlite3_exec(m_db, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        // The destructor does not run when a constructor throws, so the connection is closed here.
        sqlite3_close(m_db);
        throw std::runtime_error("cannot set up " + file.string() + ": " + text);
    }
}

BugReportStore::~BugReportStore()
{
    sqlite3_close(m_db);
}

std::string BugReportStore::clientHash(const std::string &address) const
{
    const std::string input = m_salt + address;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(input.data()), input.size(), digest);
    return hexText(digest, sizeof digest);
}

bool BugReportStore::insert(const BugReport &report, const std::string &clientAddress, int64_t receivedMs)
{
    static constexpr const char *kInsert =
        "INSERT INTO bug_reports (received_at_ms, client_hash, message, email, app, version, system)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)";
    // The salt is fixed after construction, so hashing needs no lock.
    const std::string hash = clientHash(clientAddress);
    std::lock_guard lock(m_mutex);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, kInsert, -1, &statement, nullptr) != SQLITE_OK) {
        logLine(std::string("bug report not stored: ") + sqlite3_errmsg(m_db));
        return false;
    }
    const auto bindText = [statement](int index, const std::string &text) {
        // SQLITE_TRANSIENT makes SQLite copy the text. Indexes start at 1 and must follow the
        // column order in kInsert.
        sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    };
    sqlite3_bind_int64(statement, 1, receivedMs);
    bindText(2, hash);
    bindText(3, report.message);
    bindText(4, report.email);
    bindText(5, report.app);
    bindText(6, report.version);
    bindText(7, report.system);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // No transaction is opened here, so the insert commits by itself and SQLITE_DONE means that
    // the commit succeeded.
    if (rc != SQLITE_DONE) {
        logLine(std::string("bug report not stored: ") + sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

}  // namespace velmarine::edge
