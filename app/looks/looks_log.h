#pragma once

#include <QLoggingCategory>

// The looks: colour filter, lower thirds and their designs.
Q_DECLARE_LOGGING_CATEGORY(lcLooks)
