/*
 * Cuts a secret to a short prefix: five characters show two, one shows none.
 */
#include "SecretMask.h"

QString maskSecret(const QString &secret)
{
    if (secret.isEmpty())
        return QStringLiteral("<none>");
    return secret.left(qMin(4, secret.size() / 2)) + QChar(0x2026);
}
