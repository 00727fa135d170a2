#pragma once

#include <QLoggingCategory>

// The app-wide model: preferences and the room code.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
