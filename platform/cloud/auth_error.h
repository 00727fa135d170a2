#pragma once

#include <QString>

#include <stdexcept>

#include "platform/platform_export.h"

namespace velmarine::cloud {

// The codes the account code compares against. The service's own errors arrive
// as REST codes ("EMAIL_EXISTS") and are mapped to these.
namespace auth_codes {
inline const QString kInvalidEmail = QStringLiteral("invalid-email");
inline const QString kMissingPassword = QStringLiteral("missing-password");
inline const QString kUserNotFound = QStringLiteral("user-not-found");
inline const QString kWrongPassword = QStringLiteral("wrong-password");
inline const QString kInvalidCredential = QStringLiteral("invalid-credential");
inline const QString kEmailAlreadyInUse = QStringLiteral("email-already-in-use");
inline const QString kWeakPassword = QStringLiteral("weak-password");
inline const QString kNetworkRequestFailed = QStringLiteral("network-request-failed");
inline const QString kTooManyRequests = QStringLiteral("too-many-requests");
inline const QString kRequiresRecentLogin = QStringLiteral("requires-recent-login");
inline const QString kUserDisabled = QStringLiteral("user-disabled");
inline const QString kUserTokenExpired = QStringLiteral("user-token-expired");
inline const QString kInvalidUserToken = QStringLiteral("invalid-user-token");
inline const QString kUserMismatch = QStringLiteral("user-mismatch");
inline const QString kNoCurrentUser = QStringLiteral("no-current-user");
inline const QString kInternalError = QStringLiteral("internal-error");
}  // namespace auth_codes

// An error of the authentication service, or one the account code makes in the
// same shape. The message is for people; it never holds a token or password.
class VELMARINE_PLATFORM_EXPORT AuthError : public std::runtime_error
{
public:
    explicit AuthError(QString code, QString message = {});

    const QString &code() const { return m_code; }
    // Empty when the service gave no detail.
    const QString &message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// The error for a REST error message of the service: "WEAK_PASSWORD : Password
// should be at least 6 characters" gives weak-password with the text after the
// colon; a code we do not know becomes its lower-case, dashed form.
VELMARINE_PLATFORM_EXPORT AuthError authErrorFromRest(const QString &restMessage);

}  // namespace velmarine::cloud
