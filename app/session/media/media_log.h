#pragma once

#include <QLoggingCategory>

// The local camera and microphone: device errors.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
