#pragma once

#include <QLoggingCategory>

// The invite dialog, its link and the hand-over of the link to the desktop.
Q_DECLARE_LOGGING_CATEGORY(lcInvite)
