#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// How the engine's sound output fares, for whoever tells the user: it reports
// once when the mixed remote voices cannot be played (no output element, no
// sound server, a device that fails). Lives on the UI thread.
class VELMARINE_PLATFORM_EXPORT SoundOutputStatus final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The first problem, or none while the output plays or has not started.
    const std::optional<QString> &problem() const { return m_problem; }
    // Keeps and reports the first problem; later ones add nothing.
    void report(const QString &problem);

signals:
    void failed(const QString &problem);

private:
    std::optional<QString> m_problem;
};

}  // namespace velmarine::rtc
