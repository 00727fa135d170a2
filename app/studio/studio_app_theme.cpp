/*
 * Gives a root widget its theme and overlay host on the first call; later calls find that theme
 * and just switch its mode.
 */
#include "app/studio/studio_app_theme.h"

#include <QWidget>

#include "app/studio/app_theme.h"
#include "app/studio/overlay_host.h"

namespace velmarine::studio {

void applyStudioTheme(QWidget *root, bool darkMode)
{
    if (!root)
        return;
    // A theme deeper in the tree is not taken for the root's own.
    AppTheme *theme = root->findChild<AppTheme *>(QString(), Qt::FindDirectChildrenOnly);
    if (theme) {
        theme->setDarkMode(darkMode);
        return;
    }
    theme = new AppTheme(darkMode, {}, root);
    theme->install(root);
    new OverlayHost(root);
}

}  // namespace velmarine::studio
