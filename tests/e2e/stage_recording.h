#pragma once

#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>

#include "app/ui/theme/app_theme.h"

namespace velmarine::host {
class Mp4Recorder;
}
namespace velmarine::studio {
class StudioPage;
}

namespace velmarine::e2e {

class ParticipantDriver;

// What the participant records: the studio page in a themed window on the
// offscreen screen, the session's recording control, and the host's real
// recorder on the host end of the messenger, as the program wires them. Adds
// the "record SECONDS" command to the driver.
class StageRecording
{
public:
    explicit StageRecording(ParticipantDriver &driver);
    ~StageRecording();

private:
    QCoro::Task<> record(QStringList args);

    ParticipantDriver &m_driver;
    QWidget m_window;
    ui::AppTheme m_theme{true};
    studio::StudioPage *m_page = nullptr;
    std::shared_ptr<host::Mp4Recorder> m_recorder;
};

}  // namespace velmarine::e2e
