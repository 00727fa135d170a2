#pragma once

#include <QLoggingCategory>

// Start-up: the cloud start and the first screen.
Q_DECLARE_LOGGING_CATEGORY(lcStart)
