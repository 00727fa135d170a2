/*
 * Defines the logging category to which the announcement feed writes its warnings.
 */
#include "app/accounts/accounts_log.h"

Q_LOGGING_CATEGORY(lcAccounts, "velmarine.accounts")
