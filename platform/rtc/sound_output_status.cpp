/*
 * Stores the first problem before emitting, so slots can read it.
 */
#include "platform/rtc/sound_output_status.h"

namespace velmarine::rtc {

void SoundOutputStatus::report(const QString &problem)
{
    if (m_problem)
        return;
    m_problem = problem;
    emit failed(problem);
}

}  // namespace velmarine::rtc
