#pragma once

#include <QString>

#include <chrono>

namespace velmarine::cloud {

// What a sign-in, sign-up or token refresh hands back. The tokens are secrets:
// never log or show them.
struct AuthTokens
{
    QString localId;
    QString idToken;
    QString refreshToken;
    std::chrono::seconds expiresIn{3600};
    QString email;        // empty when the answer has none
    QString displayName;  // likewise
};

}  // namespace velmarine::cloud
