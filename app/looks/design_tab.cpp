/*
 * Turns a design tab into its diagnostic name.
 */
#include "app/looks/design_tab.h"

namespace velmarine::looks {

QString toString(DesignTab tab)
{
    switch (tab) {
    case DesignTab::lowerThirds:
        return QStringLiteral("DesignTab.lowerThirds");
    case DesignTab::lighting:
        return QStringLiteral("DesignTab.lighting");
    case DesignTab::backgrounds:
        return QStringLiteral("DesignTab.backgrounds");
    }
    // Reached only by a value outside the enumerators; the result is a null string.
    return {};
}

}  // namespace velmarine::looks
