#pragma once

#include <QString>

#include <chrono>

namespace velmarine::session {

// How long a temporary recording stays on disk after it was last written.
inline constexpr std::chrono::hours kTemporaryRecordingLifetime{48};

// Deletes the temporary recordings in folder (its own entries, not sub-folders)
// last modified before cutoff: regular files whose names begin with the
// recording prefix. Links are never followed nor deleted, other entries are
// left alone. The first failure ends the sweep. Returns how many were deleted.
int sweepOldRecordings(const QString &folder, std::chrono::system_clock::time_point cutoff);

}  // namespace velmarine::session
