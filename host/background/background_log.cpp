/*
 * Defines the logging category under the name that filter rules match.
 */
#include "host/background/background_log.h"

namespace velmarine::host {

Q_LOGGING_CATEGORY(lcBackground, "velmarine.background")

}  // namespace velmarine::host
