/*
 * Stands in for the recorder's microphone permission, sleep monitor, sound capture and file
 * writer, so that a test can steer each one and read back what was asked of it. The first three
 * keep their state under a mutex, because the test and the code it drives may be on different
 * threads, and run stored callbacks only after dropping it. The writer forwards to the real one,
 * but first looks at a probe it shares with the test, which can inject failures or hold the
 * finish.
 */
#include "tests/host/recorder/recorder_fakes.h"

#include <chrono>

namespace velmarine::testing {

FakeMicrophone::Status FakeMicrophone::status()
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void FakeMicrophone::request(std::function<void(bool)> answer)
{
    std::lock_guard lock(m_mutex);
    ++m_requests;
    m_pending.push_back(std::move(answer));
}

void FakeMicrophone::setStatus(Status status)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
}

int FakeMicrophone::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool FakeMicrophone::answer(bool granted)
{
    // The callback is moved out under the lock and called after it: the mutex is not recursive, so
    // a callback that asked for status() or made another request() would otherwise deadlock.
    std::function<void(bool)> answer;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty())
            return false;
        answer = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
    }
    answer(granted);
    return true;
}

void FakeSleepMonitor::observe(std::function<void()> onSleep)
{
    std::lock_guard lock(m_mutex);
    m_onSleep = std::move(onSleep);
}

void FakeSleepMonitor::stopObserving()
{
    std::lock_guard lock(m_mutex);
    m_onSleep = nullptr;
}

void FakeSleepMonitor::hold()
{
    std::lock_guard lock(m_mutex);
    ++m_held;
    ++m_holds;
}

void FakeSleepMonitor::release()
{
    std::lock_guard lock(m_mutex);
    // Only the open holds go down; the total stays. After two holds and one release, held() is 1
    // and holds() is 2.
    --m_held;
}

void FakeSleepMonitor::fireSleep()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        // Copied, not moved, so the handler stays installed and a later sleep can fire it again.
        handler = m_onSleep;
    }
    if (handler)
        handler();
}

bool FakeSleepMonitor::observing() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_onSleep);
}

int FakeSleepMonitor::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

int FakeSleepMonitor::holds() const
{
    std::lock_guard lock(m_mutex);
    return m_holds;
}

std::optional<QString> FakeAudioCapture::start(const QString &mode, std::shared_ptr<host::RingSource> mic,
                                               std::shared_ptr<host::RingSource> remote)
{
    std::lock_guard lock(m_mutex);
    // Noted before the failure check, so lastMode() also reports a start that was refused. A
    // refused start leaves the running flag and the rings as they were.
    m_mode = mode;
    if (m_failure)
        return m_failure;
    m_running = true;
    m_mic = std::move(mic);
    m_remote = std::move(remote);
    return std::nullopt;
}

void FakeAudioCapture::stop()
{
    std::lock_guard lock(m_mutex);
    m_running = false;
}

void FakeAudioCapture::failWith(QString reason)
{
    std::lock_guard lock(m_mutex);
    m_failure = std::move(reason);
}

QString FakeAudioCapture::lastMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

bool FakeAudioCapture::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::shared_ptr<host::RingSource> FakeAudioCapture::micRing() const
{
    std::lock_guard lock(m_mutex);
    return m_mic;
}

std::shared_ptr<host::RingSource> FakeAudioCapture::remoteRing() const
{
    std::lock_guard lock(m_mutex);
    return m_remote;
}

void WriterProbe::releaseFinish()
{
    std::lock_guard lock(mutex);
    holdFinish = false;
    changed.notify_all();
}

bool WriterProbe::waitUntilFinishing()
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return finishing; });
}

std::optional<host::MediaWriterOpenFailure> ProbedWriter::open(const host::MediaWriterConfig &config)
{
    {
        std::lock_guard lock(m_probe->mutex);
        if (m_probe->openFailure)
            return m_probe->openFailure;
    }
    return m_real.open(config);
}

host::MediaWriter::Append ProbedWriter::appendVideo(const host::RgbaPicture &picture, std::int64_t pts)
{
    {
        std::lock_guard lock(m_probe->mutex);
        m_probe->pictureData.push_back(picture.data);
        if (m_probe->refuseNext) {
            // The exchange empties `refuseNext`, so one setting refuses one picture. The error
            // text outlives it in `m_failure`, while `m_failed` decides whether isWriting() turns
            // false.
            m_failure = *std::exchange(m_probe->refuseNext, std::nullopt);
            m_failed = m_probe->stopsWriting;
            return Append::failed;
        }
    }
    return m_real.appendVideo(picture, pts);
}

bool ProbedWriter::isWriting() const
{
    std::lock_guard lock(m_probe->mutex);
    return !m_failed && !m_probe->failedOnItsOwn && m_real.isWriting();
}

QString ProbedWriter::lastError() const
{
    std::lock_guard lock(m_probe->mutex);
    if (m_probe->failedOnItsOwn)
        return *m_probe->failedOnItsOwn;
    return m_failure.isEmpty() ? m_real.lastError() : m_failure;
}

bool ProbedWriter::outOfSpace() const
{
    std::lock_guard lock(m_probe->mutex);
    return (m_failed && m_probe->outOfSpace) || m_real.outOfSpace();
}

bool ProbedWriter::isAudioReady() const
{
    std::lock_guard lock(m_probe->mutex);
    return !m_probe->audioNotReady && m_real.isAudioReady();
}

bool ProbedWriter::appendAudio(std::span<const std::int16_t> samples, std::int64_t pts)
{
    {
        std::lock_guard lock(m_probe->mutex);
        // Recorded before the real writer sees it, so the probe also holds sound that the writer
        // then refuses. Samples run together; `audioPts` gets one entry per call.
        m_probe->audio.insert(m_probe->audio.end(), samples.begin(), samples.end());
        m_probe->audioPts.push_back(pts);
    }
    return m_real.appendAudio(samples, pts);
}

host::MediaWriter::FinishOutcome ProbedWriter::finish(Layout layout)
{
    {
        std::unique_lock lock(m_probe->mutex);
        m_probe->finishing = true;
        ++m_probe->finishes;
        m_probe->changed.notify_all();
        // The wait gives up the mutex, which lets releaseFinish() clear the flag. After ten
        // seconds the finish goes ahead even if still held, so a forgotten release cannot hang the
        // test.
        m_probe->changed.wait_for(lock, std::chrono::seconds(10), [this] { return !m_probe->holdFinish; });
    }
    const FinishOutcome outcome = m_real.finish(layout);
    // The real writer has already been finished by now; an injected stop only replaces its outcome
    // with a failure.
    if (m_failed)
        return {false, m_failure.isEmpty() ? QStringLiteral("the file could not be finished") : m_failure};
    return outcome;
}

}  // namespace velmarine::testing
