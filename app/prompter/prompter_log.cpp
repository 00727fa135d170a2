/*
 * Holds the one definition of the category that prompter sources log to.
 */
#include "app/prompter/prompter_log.h"

Q_LOGGING_CATEGORY(lcPrompter, "velmarine.prompter")
