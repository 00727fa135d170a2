#pragma once

class QWidget;

namespace velmarine::start {

// Dresses the root view in the app's theme: the first call installs the theme
// (at once, no animation) and the overlay layer over the root; later calls
// switch light and dark with the theme's animation.
void applyStudioTheme(QWidget *root, bool darkMode);

}  // namespace velmarine::start
