/*
 * Loads the ICE servers from a JSON file and renders them as the reply for clients. load() checks
 * the file up front, so replyJson() can build on it without checking again: it copies the static
 * servers and, when TURN is configured, adds an entry with a credential made for that reply. The
 * secret comes from readTurnSecret() and has to be passed to load().
 */
#include "edge/ice_config.h"

#include "edge/text_codec.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmarine::edge {
namespace {

using Json = nlohmann::ordered_json;

// Accepts a non-empty string or a non-empty list of them; a single empty or non-string member
// rejects the list.
bool isUrlList(const Json &v)
{
    if (v.is_string())
        return !v.get_ref<const std::string &>().empty();
    if (!v.is_array() || v.empty())
        return false;
    for (const auto &u : v)
        if (!u.is_string() || u.get_ref<const std::string &>().empty())
            return false;
    return true;
}

std::string randomHex(size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1)
        throw std::runtime_error("no random bytes");
    return hexText(raw.data(), raw.size());
}

}  // namespace

IceConfig IceConfig::load(const std::filesystem::path &file, std::string turnSecret)
{
    IceConfig config;
    config.m_turnSecret = std::move(turnSecret);
    if (file.empty())
        return config;
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read ICE config " + file.string());
    Json root;
    try {
        root = Json::parse(in);
    } catch (const std::exception &e) {
        throw std::runtime_error("ICE config " + file.string() + " is not JSON: " + e.what());
    }
    // It always throws, so the code after each check can rely on what was checked.
    const auto fail = [&](const std::string &what) {
        throw std::runtime_error("ICE config " + file.string() + ": " + what);
    };
    if (!root.is_object())
        fail("must be an object");
    config.m_provider = root.value("provider", std::string("static"));
    if (const auto servers = root.find("iceServers"); servers != root.end()) {
        if (!servers->is_array())
            fail("\"iceServers\" must be a list");
        for (const auto &server : *servers) {
            // contains() must come before the lookup, as reading a missing key from a const object
            // is undefined.
            if (!server.is_object() || !server.contains("urls") || !isUrlList(server["urls"]))
                fail("every ICE server needs \"urls\"");
            config.m_staticServers.push_back(server);
        }
    }
    if (const auto turn = root.find("turn"); turn != root.end()) {
        if (!turn->is_object() || !turn->contains("urls") || !isUrlList((*turn)["urls"]))
            fail("\"turn\" needs \"urls\"");
        config.m_turnUrls = (*turn)["urls"];
        const auto ttl = turn->find("ttlSeconds");
        if (ttl != turn->end()) {
            // The type is tested first, so 3600.5 or "3600" is refused and not converted.
            if (!ttl->is_number_integer() || ttl->get<int64_t>() < 60 || ttl->get<int64_t>() > 7 * 86400)
                fail("\"ttlSeconds\" must be an integer from 60 to 604800");
            config.m_turnTtlSeconds = ttl->get<int64_t>();
        }
        // Tested only here, so a file with static servers alone needs no secret.
        if (config.m_turnSecret.empty())
            fail("\"turn\" is set but no TURN secret is configured");
    }
    return config;
}

std::string IceConfig::replyJson(int64_t nowSeconds) const
{
    Json servers = m_staticServers;
    if (!m_turnUrls.is_null()) {
        // The name carries its own expiry: at 1700000000 with a lifetime of 3600 it starts with
        // "1700003600:". The random part keeps names made in the same second apart.
        const std::string username = std::to_string(nowSeconds + m_turnTtlSeconds) + ":" + randomHex(8);
        servers.push_back(
            Json{{"urls", m_turnUrls}, {"username", username}, {"credential", turnCredential(m_turnSecret, username)}});
    }
    return Json{{"iceServers", servers}, {"provider", m_provider}}.dump();
}

std::string readTurnSecret(const std::filesystem::path &file, const char *envValue)
{
    // A configured file wins over the environment value, and failing to read it is an error, not a
    // reason to fall back.
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error("cannot read TURN secret file " + file.string());
        std::stringstream text;
        text << in.rdbuf();
        // A line break at the end of the file would otherwise become part of the HMAC key and
        // change every credential.
        return trimWhitespace(text.str());
    }
    return envValue ? trimWhitespace(envValue) : std::string();
}

std::string turnCredential(const std::string &secret, const std::string &username)
{
    // Sized for the largest digest; SHA-1 fills 20 bytes, and length limits the encoding to those.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), secret.data(), int(secret.size()), reinterpret_cast<const unsigned char *>(username.data()),
         username.size(), digest, &length);
    return base64Text(digest, length);
}

}  // namespace velmarine::edge
