/*
 * Builds the service's settings from one table of flags. parseEdgeConfig starts with the defaults,
 * runs the environment variables through each flag's apply function, then runs the command line
 * through the same functions, so a later source overwrites an earlier one and both meet the same
 * checks. The usage text is made from that table too, so a new flag needs one new row there and a
 * field to write to.
 */
#include "edge/edge_config.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace velmarine::edge {
namespace {

// One row of the flag table. When takesValue is false, the bare flag stands for "1" and leaves the
// next argument alone. apply writes into the config and throws std::invalid_argument on text it
// cannot accept.
struct Flag
{
    const char *name;
    const char *env;
    const char *help;
    bool takesValue;
    std::function<void(EdgeConfig &, const std::string &)> apply;
};

template<typename T>
T parseNumber(const std::string &flag, const std::string &text, T min, T max)
{
    T value{};
    // from_chars skips no leading spaces, and the check of the end pointer turns down trailing
    // text such as "80x". Overflow is reported in ec, so 65536 for a 16-bit port is an error and
    // does not wrap to 0. Both bounds are inclusive.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw std::invalid_argument(flag + ": expected a number from " + std::to_string(min) + " to "
                                    + std::to_string(max) + ", got \"" + text + "\"");
    return value;
}

RateSpec parseRate(const std::string &flag, const std::string &text)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        throw std::invalid_argument(flag + ": expected PER_SECOND,BURST, got \"" + text + "\"");
    RateSpec spec;
    try {
        // "5,20" gives perSecond 5 and burst 20. stod throws on text that is not a number or is
        // out of range, and its own message would not name the flag, so it is replaced below.
        spec.perSecond = std::stod(text.substr(0, comma));
        spec.burst = std::stod(text.substr(comma + 1));
    } catch (const std::exception &) {
        throw std::invalid_argument(flag + ": expected PER_SECOND,BURST, got \"" + text + "\"");
    }
    // The negated comparisons also catch NaN, which stod accepts and which would pass a plain "<
    // 0" test. The upper bounds keep infinity out.
    if (!(spec.perSecond >= 0) || !(spec.burst >= 1) || spec.perSecond > 1e9 || spec.burst > 1e9)
        throw std::invalid_argument(flag + ": rate must be >= 0 and burst >= 1");
    return spec;
}

void parseListen(EdgeConfig &c, const std::string &text)
{
    // The last colon is the separator, because an IPv6 host has colons of its own: "[::1]:8787"
    // splits into "[::1]" and "8787". A colon in first place would mean an empty host.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument("--listen: expected HOST:PORT, got \"" + text + "\"");
    std::string host = text.substr(0, colon);
    // The brackets only set an IPv6 address apart from the port, so "[::1]" is stored as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    c.listenHost = host;
    c.listenPort = parseNumber<uint16_t>("--listen", text.substr(colon + 1), 0, 65535);
}

bool parseBool(const std::string &flag, const std::string &text)
{
    // The match is case-sensitive, so "True" throws. Empty text counts as false, so a variable
    // that is set but empty leaves the switch off.
    if (text == "1" || text == "true" || text == "yes" || text == "on")
        return true;
    if (text == "0" || text == "false" || text == "no" || text == "off" || text.empty())
        return false;
    throw std::invalid_argument(flag + ": expected 1 or 0, got \"" + text + "\"");
}

const std::vector<Flag> &flags()
{
    // Built on first use and kept until the program ends, so parseEdgeConfig may hold a pointer to
    // a row.
    static const std::vector<Flag> table = {
        {"--listen", "VELMARINE_EDGE_LISTEN", "HOST:PORT to listen on (port 0 picks a free one)", true, parseListen},
        {"--data-dir", "VELMARINE_EDGE_DATA_DIR", "folder for the bug-report database", true,
         [](EdgeConfig &c, const std::string &v) { c.dataDir = v; }},
        {"--ice-config", "VELMARINE_EDGE_ICE_CONFIG", "JSON file with the ICE servers", true,
         [](EdgeConfig &c, const std::string &v) { c.iceConfigFile = v; }},
        {"--turn-secret-file", "VELMARINE_EDGE_TURN_SECRET_FILE",
         "file holding the TURN secret (or set VELMARINE_EDGE_TURN_SECRET)", true,
         [](EdgeConfig &c, const std::string &v) { c.turnSecretFile = v; }},
        {"--announcements", "VELMARINE_EDGE_ANNOUNCEMENTS", "JSON file with the announcements", true,
         [](EdgeConfig &c, const std::string &v) { c.announcementsFile = v; }},
        {"--tls-cert", "VELMARINE_EDGE_TLS_CERT", "PEM certificate chain (serves HTTPS with --tls-key)", true,
         [](EdgeConfig &c, const std::string &v) { c.tlsCertFile = v; }},
        {"--tls-key", "VELMARINE_EDGE_TLS_KEY", "PEM private key", true,
         [](EdgeConfig &c, const std::string &v) { c.tlsKeyFile = v; }},
        {"--trust-proxy", "VELMARINE_EDGE_TRUST_PROXY",
         "take the client address from X-Forwarded-For (only behind our own proxy)", false,
         [](EdgeConfig &c, const std::string &v) { c.trustProxy = parseBool("--trust-proxy", v); }},
        {"--threads", "VELMARINE_EDGE_THREADS", "I/O threads (default: one per core)", true,
         [](EdgeConfig &c, const std::string &v) { c.threads = parseNumber<unsigned>("--threads", v, 1, 256); }},
        {"--access-log", "VELMARINE_EDGE_ACCESS_LOG", "stderr, off, or a file path", true,
         [](EdgeConfig &c, const std::string &v) { c.accessLog = v; }},
        {"--idle-timeout", "VELMARINE_EDGE_IDLE_TIMEOUT", "seconds a keep-alive connection may idle", true,
         [](EdgeConfig &c, const std::string &v) {
             c.idleTimeoutSeconds = parseNumber<int>("--idle-timeout", v, 1, 3600);
         }},
        {"--header-timeout", "VELMARINE_EDGE_HEADER_TIMEOUT", "seconds a request head may take to arrive", true,
         [](EdgeConfig &c, const std::string &v) {
             c.headerTimeoutSeconds = parseNumber<int>("--header-timeout", v, 1, 3600);
         }},
        {"--max-connections-per-address", "VELMARINE_EDGE_MAX_CONNECTIONS_PER_ADDRESS",
         "open connections one client address may hold, 0 for no cap (not applied with --trust-proxy)", true,
         [](EdgeConfig &c, const std::string &v) {
             c.maxConnectionsPerAddress = parseNumber<size_t>("--max-connections-per-address", v, 0, 1'000'000);
         }},
        {"--max-rooms", "VELMARINE_EDGE_MAX_ROOMS", "rooms kept at once", true,
         [](EdgeConfig &c, const std::string &v) {
             c.rooms.maxRooms = parseNumber<size_t>("--max-rooms", v, 1, 100'000'000);
         }},
        {"--max-total-bytes", "VELMARINE_EDGE_MAX_TOTAL_BYTES", "signal bytes kept over all rooms", true,
         [](EdgeConfig &c, const std::string &v) {
             // The cast comes before the shift because 1 << 40 would not fit an int. The limit is
             // 1 TiB.
             c.rooms.maxTotalBytes = parseNumber<size_t>("--max-total-bytes", v, 1, size_t(1) << 40);
         }},
        {"--rate-poll", "VELMARINE_EDGE_RATE_POLL", "room polls per address: PER_SECOND,BURST", true,
         [](EdgeConfig &c, const std::string &v) { c.rates.poll = parseRate("--rate-poll", v); }},
        {"--rate-post", "VELMARINE_EDGE_RATE_POST", "room posts per address: PER_SECOND,BURST", true,
         [](EdgeConfig &c, const std::string &v) { c.rates.post = parseRate("--rate-post", v); }},
        {"--rate-room-codes", "VELMARINE_EDGE_RATE_ROOM_CODES", "distinct room codes per address: PER_SECOND,BURST",
         true, [](EdgeConfig &c, const std::string &v) { c.rates.roomCode = parseRate("--rate-room-codes", v); }},
        {"--rate-report", "VELMARINE_EDGE_RATE_REPORT", "bug reports per address: PER_SECOND,BURST", true,
         [](EdgeConfig &c, const std::string &v) { c.rates.report = parseRate("--rate-report", v); }},
    };
    return table;
}

std::string makeUsage()
{
    std::string text = "usage: velmarine-edge [flags]\n";
    for (const auto &f : flags()) {
        text += "  " + std::string(f.name) + (f.takesValue ? " VALUE" : "") + "\n      " + f.help + " [env " + f.env
            + "]\n";
    }
    return text;
}

std::filesystem::path defaultDataDir(const EnvLookup &env)
{
    // The first variable that is set and not empty wins; with neither, the folder is relative to
    // the working directory.
    if (const auto state = env("XDG_STATE_HOME"); state && !state->empty())
        return std::filesystem::path(*state) / "velmarine-edge";
    if (const auto home = env("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local/state/velmarine-edge";
    return "velmarine-edge-data";
}

}  // namespace

std::optional<EdgeConfig> parseEdgeConfig(int argc, char **argv, const EnvLookup &env, std::string &usage)
{
    // Filled before anything can return or throw, since --help and the unknown-flag message both
    // need it.
    usage = makeUsage();
    EdgeConfig config;
    config.dataDir = defaultDataDir(env);
    for (const auto &f : flags()) {
        // A variable that is set but empty still reaches apply: a path becomes empty, while a
        // number throws. A bad variable throws before the command line is looked at.
        if (const auto value = env(f.env))
            f.apply(config, *value);
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return std::nullopt;
        std::string value;
        bool hasInlineValue = false;
        // Only the first '=' splits, so "--data-dir=/a=b" gives the value "/a=b".
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasInlineValue = true;
        }
        const Flag *flag = nullptr;
        for (const auto &f : flags())
            if (arg == f.name)
                flag = &f;
        if (!flag)
            throw std::invalid_argument("unknown flag " + arg + "\n" + usage);
        if (flag->takesValue && !hasInlineValue) {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " needs a value");
            value = argv[++i];
        } else if (!flag->takesValue && !hasInlineValue) {
            // An inline value is kept, so "--trust-proxy=0" can switch off what the environment
            // switched on.
            value = "1";
        }
        // A flag given twice keeps its last value.
        flag->apply(config, value);
    }
    // Comparing the two empty() results is an exclusive or: it is true when just one of the files
    // is set.
    if (config.tlsCertFile.empty() != config.tlsKeyFile.empty())
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    return config;
}

EnvLookup processEnvironment()
{
    // Unset gives nullopt and set-but-empty gives "", a difference that parseEdgeConfig relies on.
    return [](const std::string &name) -> std::optional<std::string> {
        if (const char *v = std::getenv(name.c_str()))
            return std::string(v);
        return std::nullopt;
    };
}

}  // namespace velmarine::edge
