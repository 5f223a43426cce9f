/*
 * Decides by two patterns whether a text can serve as an account; an empty text matches neither.
 */
#include "AccountRules.h"

#include <QRegularExpression>

namespace AccountRules {

bool isPhoneNumber(const QString &account)
{
    // Eleven digits: 12345678901 fails because its second digit is below 3.
    static const QRegularExpression phone(QStringLiteral("^1[3-9]\\d{9}$"));
    return phone.match(account).hasMatch();
}

bool isEmailAddress(const QString &account)
{
    static const QRegularExpression mail(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    return mail.match(account).hasMatch();
}

bool isValidAccount(const QString &account)
{
    return isPhoneNumber(account) || isEmailAddress(account);
}

} // namespace AccountRules
