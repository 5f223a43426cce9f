#pragma once

#include "GameEqInfo.h"

#include <QString>
#include <QVector>

// A page of game EQ presets.
struct GameEqListResponse
{
    QString msg;
    int code = 0;
    int page = 0;
    int pageSize = 0;
    int currentPage = 0;
    int total = 0;
    QVector<GameEqInfo> content;
};
