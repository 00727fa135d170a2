/*
 * Draws random bytes from the system source and encodes them as URL-safe text, which serves both
 * as a token and as the verifier whose SHA-256 hash becomes the challenge.
 */
#include "platform/cloud/pkce_pair.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <vector>

namespace velmarine::cloud {

namespace {
constexpr auto kUrlSafe = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QByteArray randomUrlSafeToken(int byteCount)
{
    // Rounds up to whole 32-bit words: 5 bytes need 2 words, and the 3 spare bytes are left out
    // below.
    std::vector<quint32> words((byteCount + 3) / 4);
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), byteCount);
    return bytes.toBase64(kUrlSafe);
}

PkcePair PkcePair::generate()
{
    const QByteArray verifier = randomUrlSafeToken(32);  // 43 characters
    return PkcePair{verifier, challengeOf(verifier)};
}

QByteArray PkcePair::challengeOf(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kUrlSafe);
}

}  // namespace velmarine::cloud
