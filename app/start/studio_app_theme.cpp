/*
 * Gives a root widget its theme: the first call installs a theme and adds an overlay host, later
 * calls find that theme and switch its mode.
 */
#include "app/start/studio_app_theme.h"

#include <QWidget>

#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::start {

void applyStudioTheme(QWidget *root, bool darkMode)
{
    if (!root)
        return;
    // Direct children only, so a theme deeper in the tree is not mistaken for the root's.
    ui::AppTheme *theme = root->findChild<ui::AppTheme *>(QString(), Qt::FindDirectChildrenOnly);
    if (theme) {
        theme->setDarkMode(darkMode);
        return;
    }
    theme = new ui::AppTheme(darkMode, {}, root);
    theme->install(root);
    new ui::OverlayHost(root);
}

}  // namespace velmarine::start
