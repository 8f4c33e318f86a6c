#pragma once

#include <QString>
#include <QUrl>

#include <exception>

namespace ledgra {

class LedgraUrlLauncher;
class SecureRandomSource;

// The maker's sign-on page in password-help mode for an e-mail, with a fresh
// 64-hex-digit state.
QUrl ledgraPasswordHelpAddress(SecureRandomSource &random, const QString &email);

// After a refused password sign-in: opens the password-help page in the external
// browser when the refusal was for wrong credentials. Whether it opened the page.
bool ledgraOfferPasswordHelp(const std::exception_ptr &error, const QString &email, SecureRandomSource &random,
                             LedgraUrlLauncher &launcher);

} // namespace ledgra
