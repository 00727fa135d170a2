#include "app/ui/paint/gaussian_blur.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace velmarine::ui {

namespace {

// Above this sigma the blur runs at 1/k size, k chosen so that the reduced
// sigma stays at least this large (a Gaussian that wide hides the resampling).
constexpr double kFullSizeSigma = 6.0;

cv::Mat wrap(QImage &image)
{
    const int type = image.format() == QImage::Format_Alpha8 ? CV_8UC1 : CV_8UC4;
    return cv::Mat(image.height(), image.width(), type, image.bits(), size_t(image.bytesPerLine()));
}

}  // namespace

double blurSigmaForRadius(double radius)
{
    // The usual conversion from a blur radius to a Gaussian's sigma.
    return radius > 0 ? radius * 0.57735 + 0.5 : 0.0;
}

void gaussianBlur(QImage &image, double sigma)
{
    Q_ASSERT(image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || !(sigma > 0.1))
        return;
    cv::Mat pixels = wrap(image);
    const int factor = sigma > kFullSizeSigma ? int(sigma / (kFullSizeSigma / 2)) : 1;
    if (factor <= 1 || image.width() < 2 * factor || image.height() < 2 * factor) {
        cv::GaussianBlur(pixels, pixels, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        return;
    }
    // Averaging k x k pixels already blurs by about k/sqrt(12); the rest is done
    // at the small size, and bilinear scaling back adds little.
    const double reduced = std::sqrt(std::max(1.0, sigma * sigma - factor * factor / 6.0)) / factor;
    cv::Mat small;
    cv::resize(pixels, small, cv::Size(std::max(1, image.width() / factor), std::max(1, image.height() / factor)), 0, 0,
               cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(0, 0), reduced, reduced, cv::BORDER_REPLICATE);
    cv::resize(small, pixels, pixels.size(), 0, 0, cv::INTER_LINEAR);
}

}  // namespace velmarine::ui
