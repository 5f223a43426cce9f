/*
 * Groups a message, a code that starts at 0 and one profile.
 */
#pragma once

#include "MemberInfo.h"

#include <QString>

struct MemberInfoResponse
{
    QString msg;
    int code = 0;
    MemberInfo data;
};
