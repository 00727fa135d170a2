#pragma once

#include <QString>

#include <optional>

namespace velmarine::host {

// Rewrites a fragmented MP4 as a regular one with its index at the front, by
// stream copy: every player and editor opens the result.
class Mp4Remuxer
{
public:
    // Replaces `path` with its regular form; on failure the file is left as it was
    // and the reason is returned.
    static std::optional<QString> makeRegular(const QString &path);

private:
    static std::optional<QString> remux(const QString &from, const QString &to);
};

}  // namespace velmarine::host
