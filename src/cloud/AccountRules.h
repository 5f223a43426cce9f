#pragma once

#include <QString>

// What the login window accepts as an account: a mainland mobile number or an e-mail address.
namespace AccountRules {

bool isPhoneNumber(const QString &account);
bool isEmailAddress(const QString &account);
// Phone first, then e-mail.
bool isValidAccount(const QString &account);

} // namespace AccountRules
