#pragma once

#include <QString>

#include <map>
#include <vector>

namespace velmarine::bench {

// CPU time of a process's threads, read from /proc: a snapshot now, and
// what each kind of thread (by name) used since an earlier snapshot.
class ThreadCpu
{
public:
    struct Use
    {
        QString name;  // the thread's name; "UI thread" for the main thread
        int threads = 0;
        double seconds = 0;
    };

    // Of this process, or of another one (a child) by its process id.
    static ThreadCpu now();
    static ThreadCpu of(long pid);
    // By name, the largest first; threads that ended since `earlier` are missing.
    std::vector<Use> since(const ThreadCpu &earlier) const;
    // Of the main thread alone.
    double mainThreadSince(const ThreadCpu &earlier) const;

private:
    struct Thread
    {
        QString name;
        double seconds = 0;
    };
    long m_pid = 0;
    std::map<long, Thread> m_threads;  // by thread id
};

}  // namespace velmarine::bench
