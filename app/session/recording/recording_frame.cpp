#include "app/session/recording/recording_frame.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/stage_frame_source.h"

namespace velmarine::session {

namespace {

// The largest long side at which a capture of a logical size still fits in
// frameSize. A capture's sides are the logical ones times longSide / the longer
// logical side, rounded to the nearest pixel; a side stays within `limit` while
// the unrounded value is below limit + 0.5.
int fittingLongSide(QSize logical, QSize frameSize)
{
    const double longer = std::max(logical.width(), logical.height());
    const auto limitFor = [longer](int side, int limit) { return int(std::ceil((limit + 0.5) * longer / side)) - 1; };
    return std::max(
        1, std::min(limitFor(logical.width(), frameSize.width()), limitFor(logical.height(), frameSize.height())));
}

}  // namespace

QImage captureRecordingFrame(const core::StageFrameSource *frames, QSize frameSize)
{
    if (!frames || frameSize.isEmpty())
        return {};
    const QSize logical = frames->logicalSize();
    if (logical.isEmpty())
        return {};
    QImage image = frames->render(fittingLongSide(logical, frameSize));
    if (image.isNull() || image.size() == frameSize)
        return image;
    QImage frame(frameSize, QImage::Format_RGBA8888);
    frame.fill(frames->frameColor());
    QPainter painter(&frame);
    const QSize shown = image.size().boundedTo(frameSize);
    const QPoint offset((frameSize.width() - shown.width()) / 2, (frameSize.height() - shown.height()) / 2);
    painter.drawImage(offset, image, QRect(QPoint(0, 0), shown));
    painter.end();
    return frame;
}

channels::SharedBytes sharedPixels(QImage frame)
{
    auto owner = std::make_shared<const QImage>(std::move(frame));
    return channels::SharedBytes{owner, reinterpret_cast<const char *>(owner->constBits()), owner->sizeInBytes()};
}

}  // namespace velmarine::session
