#pragma once

#include <QLoggingCategory>

// The desktop services on D-Bus.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
