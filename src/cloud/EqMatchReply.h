#pragma once

#include "CloudEQRecord.h"

#include <QByteArray>
#include <QString>

// The reply of the preset-matching request: the preset found and the list it was found in.
struct EqMatchReply
{
    QString msg;
    int code = 0;
    QString eqGroup;
    CloudEQRecord content;
    bool ok = false;
};

// Never fails: an unreadable or non-object body gives code -1 and ok false, logged once.
EqMatchReply parseEqMatchReply(const QByteArray &body);
