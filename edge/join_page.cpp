/*
 * Builds the invite page and its policy header from one style constant: the page embeds the text
 * and the policy carries its hash, so an edit to the style updates both.
 */
#include "edge/join_page.h"

#include "edge/text_codec.h"
#include "edge/url_text.h"

#include <openssl/sha.h>

namespace velmarine::edge {
namespace {

constexpr std::string_view kStyle =
    "body{font-family:Lato,system-ui,sans-serif;background:#0f172a;color:#e2e8f0;margin:0;"
    "display:flex;min-height:100vh;align-items:center;justify-content:center}"
    "main{max-width:28rem;padding:2rem;text-align:center}"
    ".code{font-size:2.5rem;font-weight:800;letter-spacing:.2em;color:#38bdf8;margin:1rem 0;"
    "word-break:break-all}";

// Browsers hash the exact text between the style tags, so a space added there outside kStyle would
// get the styles refused.
std::string styleHash()
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(kStyle.data()), kStyle.size(), digest);
    return base64Text(digest, sizeof digest);
}

}  // namespace

const std::string &joinPageCsp()
{
    // Built once, on the first call; concurrent first calls wait for it.
    static const std::string csp = "default-src 'none'; style-src 'sha256-" + styleHash()
        + "'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    return csp;
}

std::string joinPageHtml(std::string_view roomCode)
{
    // Keeps markup in the code from becoming part of the page.
    const std::string code = htmlEscape(roomCode);
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Join a Velmarine studio</title>
<style>)"
        + std::string(kStyle) + R"(</style>
</head>
<body>
<main>
<h1>You are invited to a Velmarine studio</h1>
<p>Open Velmarine on your computer, choose Join, and enter this room code:</p>
<p class="code">)"
        + code + R"(</p>
<p>No account is needed.</p>
</main>
</body>
</html>
)";
}

}  // namespace velmarine::edge
