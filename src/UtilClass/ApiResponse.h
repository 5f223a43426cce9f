#pragma once

#include "EQListItem.h"

#include <QList>
#include <QString>

// A page of EQ presets, and the code and msg of the replies read only for those.
struct ApiResponse
{
    QString msg;
    int code = 0;
    int page = 0;
    int pageSize = 0;
    int currentPage = 0;
    int total = 0;
    QList<EQListItem> content;
};
