#pragma once

#include <QStringList>

namespace velmarine::testing {

// The edge's per-address limits loosened: these tests and benches make many
// rooms and posts from one address.
inline const QStringList kRelaxedEdgeArgs{"--rate-room-codes", "1000,1000",   "--rate-post",
                                          "1000,1000",         "--rate-poll", "1000,1000"};

}  // namespace velmarine::testing
