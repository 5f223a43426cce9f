/*
 * Holds one EQ preset as plain values without any logic; whoever fills it must keep related
 * members in step, as nothing is checked here.
 */
#pragma once

#include <QString>

// One EQ preset of a cloud list page.
struct EQListItem
{
    QString id;
    QString userId;
    QString deviceName;
    QString eqIcon;
    QString eqName;
    QString eqNameZhHant;
    QString eqNameEn;
    QString eqNameJa;
    QString eqData;
    QString eqDetail;
    QString eqDetailZhHant;
    QString eqDetailEn;
    QString eqDetailJa;
    QString iirStr;
    QString iirStrSource;
    QString iirStrFormat;
    QString currentDeviceName;
    // Numbers and flags need their initialisers, since unlike QString they would otherwise start
    // with indeterminate values.
    int eqPointNum = 0;
    double preamp = 0.0;
    int downloadCnt = 0;
    int likeCnt = 0;
    int favoriteCnt = 0;
    int unlikeCnt = 0;
    QString status;
    QString createTime;
    QString updateTime;
    QString memberId;
    QString memberAvatar;
    QString memberPhone;
    QString memberMail;
    QString memberName;
    bool downloaded = false;
    bool liked = false;
    bool favorited = false;
};
