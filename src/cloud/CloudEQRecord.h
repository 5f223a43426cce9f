#pragma once

#include "MemberInfo.h"

#include <QJsonObject>
#include <QString>

// One EQ preset as the preset-matching endpoint returns it.
struct CloudEQRecord
{
    QString id;
    QString userId;
    QString deviceName;
    QString eqName;
    QString eqNameZhHant;
    QString eqNameEn;
    QString eqNameJa;
    QString eqData;
    int eqPointNum = 0;
    QString eqDetail;
    QString eqDetailZhHant;
    QString eqDetailEn;
    QString eqDetailJa;
    int downloadCnt = 0;
    int likeCnt = 0;
    int unlikeCnt = 0;
    QString status;
    QString createTime;
    QString updateTime;
    QString notes;
    MemberInfo member;
    QString downloaded;
    QString liked;
    // Game presets: the platform as a decimal digit.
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
    QString gameImage;
};

// Missing keys and keys of the wrong JSON type keep the defaults.
CloudEQRecord parseCloudEQRecord(const QJsonObject &object);
