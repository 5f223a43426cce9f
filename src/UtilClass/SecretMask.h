#pragma once

#include <QString>

// What a log line may show of a token or password: whether it is present and at most its first four
// characters (never more than half of it), followed by "…".
QString maskSecret(const QString &secret);
