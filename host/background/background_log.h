#pragma once

#include <QLoggingCategory>

namespace velmarine::host {

// The background processor and its channel.
Q_DECLARE_LOGGING_CATEGORY(lcBackground)

}  // namespace velmarine::host
