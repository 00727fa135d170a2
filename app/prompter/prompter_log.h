#pragma once

#include <QLoggingCategory>

// The teleprompter: showing, hiding and its countdown.
Q_DECLARE_LOGGING_CATEGORY(lcPrompter)
