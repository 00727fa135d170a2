#pragma once

class QImage;

namespace velmarine::ui {

// The Gaussian sigma of a shadow's or glow's blur radius (the soft edge reaches
// about that far beyond the shape); 0 for no blur.
double blurSigmaForRadius(double radius);

// Blurs the image in place with a Gaussian of `sigma` pixels on both axes; what
// lies beyond its edges counts as the nearest edge pixel. The image must be
// Format_Alpha8 or Format_ARGB32_Premultiplied. Large sigmas are blurred at a
// reduced size and scaled back up: within a few levels of the exact result at a
// small part of the cost.
void gaussianBlur(QImage &image, double sigma);

}  // namespace velmarine::ui
