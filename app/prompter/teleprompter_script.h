#pragma once

#include <QList>

#include "app/prompter/script_line.h"

namespace velmarine::prompter {

// The parsed script the panel shows. Never changed in place: a rebuild
// replaces it whole.
struct TeleprompterScript
{
    static constexpr double kFirstFontSize = 22;

    QList<ScriptLine> lines;
    // The lines' text size; carried over by every rebuild.
    double fontSize = kFirstFontSize;
};

}  // namespace velmarine::prompter
