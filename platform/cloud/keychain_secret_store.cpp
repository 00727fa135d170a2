/*
 * Reads, writes and removes single keyring entries, each identified by the service name and a key.
 * Every operation creates a QtKeychain job, lets runJob() start it and wait, and takes ownership
 * only when the job finished in time. Keyring errors are logged and become an empty result or
 * false.
 */
#include "platform/cloud/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

#include "platform/cloud/cloud_log.h"

namespace velmarine::cloud {

namespace {

// Runs a prepared job and waits for it within the limit. A job that overruns
// is left to delete itself when it does finish; deleting a running job is not safe.
QCoro::Task<bool> runJob(QKeychain::Job *job, std::chrono::milliseconds limit, const char *what)
{
    // Must come before start(): a job that deleted itself on finishing could be gone when the
    // caller asks it for error() or its data.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    // The result is an empty optional when the limit passes before the signal.
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, limit);
    if (!finished) {
        qCWarning(lcCloud) << "The keyring did not answer in time:" << what;
        // From here the job owns itself, so after a false result the caller must not touch the
        // pointer again.
        job->setAutoDelete(true);
        co_return false;
    }
    co_return true;
}

struct DeleteLater
{
    // Deferred because the coroutine may be resumed from inside the job's own finished signal,
    // where a plain delete would destroy an object still in use.
    void operator()(QObject *object) const { object->deleteLater(); }
};

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds jobLimit)
    : m_service(std::move(service))
    , m_jobLimit(jobLimit)
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    if (!co_await runJob(job, m_jobLimit, "read"))
        co_return std::nullopt;
    // Owned only after runJob() returned true; wrapping it earlier would also delete a job that
    // overran and is still running.
    const std::unique_ptr<QKeychain::ReadPasswordJob, DeleteLater> done(job);
    // A missing entry is an ordinary answer, for instance before the first sign-in, so it is not
    // logged.
    if (done->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (done->error() != QKeychain::NoError) {
        qCInfo(lcCloud).noquote() << "No keyring to read the account from:" << done->errorString();
        co_return std::nullopt;
    }
    co_return done->binaryData();
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QByteArray secret)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setBinaryData(secret);
    if (!co_await runJob(job, m_jobLimit, "write"))
        co_return false;
    const std::unique_ptr<QKeychain::WritePasswordJob, DeleteLater> done(job);
    if (done->error() != QKeychain::NoError) {
        qCInfo(lcCloud).noquote() << "The account could not be kept in the keyring; next start asks to sign in:"
                                  << done->errorString();
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    if (!co_await runJob(job, m_jobLimit, "remove"))
        co_return false;
    const std::unique_ptr<QKeychain::DeletePasswordJob, DeleteLater> done(job);
    // An entry that was not there counts as removed, so removing the same key twice succeeds both
    // times.
    if (done->error() != QKeychain::NoError && done->error() != QKeychain::EntryNotFound) {
        qCWarning(lcCloud).noquote() << "The account could not be removed from the keyring:" << done->errorString();
        co_return false;
    }
    co_return true;
}

}  // namespace velmarine::cloud
