#pragma once

#include <QByteArray>

#include <memory>

#include "platform/platform_export.h"

namespace velmarine::channels {

// Read-only bytes shared within this process instead of copied: a channel call
// can carry them beside its encoded message (the pixels of a video frame).
// `owner` keeps `data` alive and unchanged for as long as anyone holds it, on
// any thread; the one who made it writes to the bytes no more.
struct VELMARINE_PLATFORM_EXPORT SharedBytes
{
    std::shared_ptr<const void> owner;
    const char *data = nullptr;
    qsizetype size = 0;

    bool isNull() const { return !owner; }

    // Shares a byte array's bytes; its own implicit sharing keeps them (so not
    // one made with QByteArray::fromRawData, which owns nothing).
    static SharedBytes of(QByteArray bytes);
};

}  // namespace velmarine::channels
