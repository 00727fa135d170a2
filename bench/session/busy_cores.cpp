#include "bench/session/busy_cores.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmarine::bench {

BusyCores::BusyCores(int count)
{
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // Ends with the bench, however the bench ends. Only a spin from here
            // on: the child of a threaded process may call nothing that locks.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (child > 0)
            m_children.push_back(child);
    }
}

BusyCores::~BusyCores()
{
    for (const pid_t child : m_children)
        kill(child, SIGKILL);
    for (const pid_t child : m_children)
        waitpid(child, nullptr, 0);
}

}  // namespace velmarine::bench
