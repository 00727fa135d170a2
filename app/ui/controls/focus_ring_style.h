#pragma once

namespace velmarine::ui::focus_ring_style {

// The ring a control shows while it holds the keyboard focus, in the palette's
// accent: wide enough to see at a glance on the glass fills of both themes.
inline constexpr double kWidth = 2.5;
// The ring's middle lies this far inside the control's shape, so it is never
// cut by the widget's edge (controls that fill their widget).
inline constexpr double kInset = 1.5;
// Controls with room around their shape (for a shadow) draw the ring this far
// outside it, apart from their outline: a selected tile's accent outline and
// the focus ring never look alike.
inline constexpr double kOutset = 3.5;

}  // namespace velmarine::ui::focus_ring_style
