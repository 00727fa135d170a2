#pragma once

#include <QByteArray>

#include "platform/platform_export.h"

namespace velmarine::cloud {

// Proof key for an OAuth code exchange (RFC 7636, method S256): the verifier
// stays here, the challenge travels with the browser.
struct VELMARINE_PLATFORM_EXPORT PkcePair
{
    QByteArray verifier;   // 43 to 128 characters of the unreserved set
    QByteArray challenge;  // base64url(SHA-256(verifier)), no padding

    // A pair from 32 bytes of the system's secure random source.
    static PkcePair generate();
    static QByteArray challengeOf(const QByteArray &verifier);
};

// byteCount bytes of the system's secure random source, base64url without padding.
VELMARINE_PLATFORM_EXPORT QByteArray randomUrlSafeToken(int byteCount);

}  // namespace velmarine::cloud
