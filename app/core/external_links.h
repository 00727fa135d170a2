#pragma once

#include <QString>

namespace velmarine::core {

// The text percent-encoded for use inside an address: everything but A-Z, a-z,
// 0-9 and - _ . ! ~ * ' ( ) becomes %XX of its UTF-8 bytes (upper-case hex),
// so a space is %20 and a plus sign %2B.
QString encodeUriComponent(const QString &text);

// Asks the desktop to open the address in another program (the browser, the
// mail program). Goes through Qt's URL opener (the desktop portal or a direct
// start of the opener), never through a shell, so the address cannot become a
// command. Whether it opened; nobody shows anything when it did not.
bool openExternalUrl(const QString &address);

}  // namespace velmarine::core
