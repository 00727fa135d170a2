#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace velmarine::edge {

// The announcements file, served as {"items":[...]}. The file is read again
// when its time or size changes. Items are checked when loaded and a bad one is
// dropped with a log line: the app refuses a whole feed for one bad item.
class AnnouncementFeed
{
public:
    explicit AnnouncementFeed(std::filesystem::path file);

    std::string replyJson();

private:
    void reload();

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::filesystem::file_time_type m_loadedTime{};
    std::uintmax_t m_loadedSize = 0;
    bool m_loaded = false;
    std::string m_reply = "{\"items\":[]}";
};

}  // namespace velmarine::edge
