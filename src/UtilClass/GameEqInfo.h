/*
 * Carries one game EQ preset as descriptive texts and a vector of bands; nothing here ties
 * gameEqPointCount to the size of that vector.
 */
#pragma once

#include "GameEqPoint.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// One game EQ preset.
struct GameEqInfo
{
    QString id;
    QString deviceType;
    QString gameNameZh;
    QString gameNameZhHant;
    QString gameNameEn;
    QString gameNameJa;
    QString gameDetailZh;
    QString gameDetailZhHant;
    QString gameDetailEn;
    QString gameDetailJa;
    QString gameEqData;
    int gameEqPointCount = 0;
    QString iirStr;
    QString iirStrSource;
    QString iirStrFormat;
    QVector<GameEqPoint> gameEqPoints;
    QString gameImage;
    QString createTime;
};

// Lets a QVariant hold a preset.
Q_DECLARE_METATYPE(GameEqInfo)
