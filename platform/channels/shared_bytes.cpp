/*
 * Moves a byte array into a shared owner, then points at the owned array's bytes.
 */
#include "platform/channels/shared_bytes.h"

namespace velmarine::channels {

SharedBytes SharedBytes::of(QByteArray bytes)
{
    auto owner = std::make_shared<const QByteArray>(std::move(bytes));
    return SharedBytes{owner, owner->constData(), owner->size()};
}

}  // namespace velmarine::channels
