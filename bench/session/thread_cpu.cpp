/*
 * Reads the CPU time of a process's threads from Linux's /proc and turns two such readings into
 * time used between them. A snapshot holds running totals by thread id, so one alone says nothing
 * about an interval: take one before and one after, then ask the later one, passing the earlier.
 */
#include "bench/session/thread_cpu.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace velmarine::bench {

namespace {

const QString kMainThread = QStringLiteral("UI thread");

}  // namespace

ThreadCpu ThreadCpu::now()
{
    return of(long(getpid()));
}

ThreadCpu ThreadCpu::of(long pid)
{
    ThreadCpu snapshot;
    snapshot.m_pid = pid;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;  // the thread ended meanwhile
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        // A thread name may itself hold parentheses or spaces, so the last ')' ends it: "7 (a) b)
        // S" gives "a) b".
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // Fields after the name: state is 0, user time 11, system time 12.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        // Clock ticks become seconds: 150 user and 50 system ticks at 100 per second give 2.0. A
        // missing field counts as 0.
        Thread thread{QString::fromUtf8(text.mid(open + 1, close - open - 1)),
                      (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks};
        snapshot.m_threads.emplace(tid.toLong(), std::move(thread));
    }
    return snapshot;
}

std::vector<ThreadCpu::Use> ThreadCpu::since(const ThreadCpu &earlier) const
{
    const long mainId = m_pid;
    std::map<QString, Use> byName;
    for (const auto &[tid, thread] : m_threads) {
        const auto before = earlier.m_threads.find(tid);
        // A thread absent from the earlier snapshot counts from zero; one that ended before this
        // snapshot is left out, with its time.
        const double used = thread.seconds - (before == earlier.m_threads.end() ? 0.0 : before->second.seconds);
        const QString name = tid == mainId ? kMainThread : thread.name;
        Use &use = byName[name];
        use.name = name;
        ++use.threads;
        use.seconds += used;
    }
    std::vector<Use> uses;
    for (auto &[name, use] : byName)
        uses.push_back(use);
    std::sort(uses.begin(), uses.end(), [](const Use &a, const Use &b) { return a.seconds > b.seconds; });
    return uses;
}

double ThreadCpu::mainThreadSince(const ThreadCpu &earlier) const
{
    // On Linux the main thread's id equals the process id.
    const long mainId = m_pid;
    const auto now = m_threads.find(mainId);
    const auto before = earlier.m_threads.find(mainId);
    if (now == m_threads.end() || before == earlier.m_threads.end())
        return 0;
    return now->second.seconds - before->second.seconds;
}

}  // namespace velmarine::bench
