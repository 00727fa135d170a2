#pragma once

namespace velmarine::studio {

// How card `index` is drawn while the row stands at fractional page `page`.
struct CardPresentation
{
    double distance;  // t: pages from the middle, at most 1.5
    double opacity;
    double scale;
    bool selected;
};

CardPresentation presentCard(double page, int index);

// The page a released row settles on: the nearest one, or past the middle of
// the way in the direction of a fling (velocity in px/s, positive towards later
// pages); within 0..count-1.
int settlePage(double page, double velocity, int count);

}  // namespace velmarine::studio
