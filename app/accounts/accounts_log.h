#pragma once

#include <QLoggingCategory>

// Accounts and feedback: the account service, announcements, bug reports.
Q_DECLARE_LOGGING_CATEGORY(lcAccounts)
