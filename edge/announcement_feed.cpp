/*
 * Serves a ready-made JSON reply that is rebuilt when the file on disk changes. A request takes
 * the lock, compares the file's time and size with those last seen, and in the usual case just
 * copies the stored string. On a change the file is parsed, its items are checked one by one, and
 * the accepted ones are written into a new reply. A file that cannot be parsed leaves the old
 * reply in place, while a missing file empties it.
 */
#include "edge/announcement_feed.h"

#include "edge/edge_log.h"
#include "edge/text_codec.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <variant>

namespace velmarine::edge {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kMaxIdChars = 200;
constexpr size_t kMaxTitleChars = 200;
constexpr size_t kMaxBodyChars = 4000;
constexpr size_t kMaxLinkChars = 2000;
constexpr size_t kMaxLinkLabelChars = 100;
// The app turns "createdAt" into a date only within this many ms of the epoch.
constexpr int64_t kMaxDateMs = 8'640'000'000'000'000;

// A string member no longer than `max` characters; absent or null is "".
std::optional<std::string> textMember(const Json &item, const char *name, size_t max)
{
    auto text = stringMember(item, name);
    // Too long and wrong type both end as nullopt, so the caller's refusal text has to fit either
    // case.
    if (text && utf8Length(*text) > max)
        return std::nullopt;
    return text;
}

// The clean item, or why it is refused.
std::variant<Json, std::string> checkItem(const Json &item)
{
    if (!item.is_object())
        return std::string("not an object");
    const auto id = textMember(item, "id", kMaxIdChars);
    const auto title = textMember(item, "title", kMaxTitleChars);
    const auto body = textMember(item, "body", kMaxBodyChars);
    const auto link = textMember(item, "linkUrl", kMaxLinkChars);
    const auto label = textMember(item, "linkLabel", kMaxLinkLabelChars);
    if (!id || id->empty())
        return std::string("\"id\" must be a non-empty string");
    if (!title || title->empty())
        return std::string("\"title\" must be a non-empty string");
    if (!body)
        return std::string("\"body\" must be a string of at most 4000 characters");
    if (!link || (!link->empty() && link->rfind("https://", 0) != 0))
        return std::string("\"linkUrl\" must be empty or an https:// link");
    if (!label)
        return std::string("\"linkLabel\" must be a short string");
    const auto created = item.find("createdAt");
    // Unsigned values are compared as uint64_t first, since a number above the int64_t range would
    // change its value when read as signed. Negative dates down to the same distance before the
    // epoch are accepted.
    if (created == item.end() || !created->is_number_integer()
        || (created->is_number_unsigned() && created->get<uint64_t>() > uint64_t(kMaxDateMs))
        || (!created->is_number_unsigned()
            && (created->get<int64_t>() < -kMaxDateMs || created->get<int64_t>() > kMaxDateMs)))
        return std::string("\"createdAt\" must be an integer of milliseconds");
    // Building a new object from the six known members drops whatever else the item carried.
    return Json{{"id", *id},        {"title", *title},     {"body", *body},
                {"linkUrl", *link}, {"linkLabel", *label}, {"createdAt", *created}};
}

}  // namespace

AnnouncementFeed::AnnouncementFeed(std::filesystem::path file)
    : m_file(std::move(file))
{
}

std::string AnnouncementFeed::replyJson()
{
    // The lock covers reload and the copy made for the return value, so no caller sees a reply
    // while it is being replaced.
    std::lock_guard lock(m_mutex);
    reload();
    return m_reply;
}

void AnnouncementFeed::reload()
{
    if (m_file.empty())
        return;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(m_file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(m_file, ec);
    if (ec) {
        // Clearing m_loaded limits this to one log line per disappearance, and makes a file that
        // comes back be read even if its time and size are the old ones.
        if (m_loaded)
            logLine("announcements file " + m_file.string() + " is gone; serving no announcements");
        m_loaded = false;
        m_reply = "{\"items\":[]}";
        return;
    }
    if (m_loaded && time == m_loadedTime && size == m_loadedSize)
        return;
    // The stamp is stored before parsing. A broken file is therefore reported once and not parsed
    // again on each request; it gets another try when its time or size changes.
    m_loaded = true;
    m_loadedTime = time;
    m_loadedSize = size;

    Json root;
    try {
        std::ifstream in(m_file);
        root = Json::parse(in);
    } catch (const std::exception &e) {
        // Keep serving the last good list while the file is being edited.
        logLine("announcements file " + m_file.string() + " is not JSON (" + e.what() + "); keeping the previous list");
        return;
    }
    // Both {"items":[...]} and a bare array are accepted; the reply has the first form either way.
    const Json *items = nullptr;
    if (root.is_object() && root.contains("items") && root["items"].is_array())
        items = &root["items"];
    else if (root.is_array())
        items = &root;
    if (!items) {
        logLine("announcements file " + m_file.string() + " holds no \"items\" list; keeping the previous list");
        return;
    }
    Json clean = Json::array();
    size_t index = 0;
    for (const auto &item : *items) {
        auto checked = checkItem(item);
        if (auto *good = std::get_if<Json>(&checked))
            clean.push_back(std::move(*good));
        else
            logLine("announcement " + std::to_string(index) + " dropped: " + std::get<std::string>(checked));
        // Counts dropped items too, so the logged number is the zero-based position in the file.
        ++index;
    }
    m_reply = Json{{"items", clean}}.dump();
    logLine("announcements loaded: " + std::to_string(clean.size()) + " of " + std::to_string(items->size()));
}

}  // namespace velmarine::edge
