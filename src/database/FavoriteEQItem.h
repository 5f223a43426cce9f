#pragma once

#include <QString>
#include <QVector>

// One entry of a favourites page, from the cloud's pages (source 0) or the local table (source 1).
struct FavoriteEQItem
{
    QString userId = QStringLiteral("-1");
    QString name;
    QString description;
    QString author;
    QString userIconPath;
    QString eqId;
    QVector<int> filterTypes;
    QVector<double> frequencies;
    QVector<double> gains;
    QVector<double> qValues;
    double dacGain = 0.0;
    QString eqData;
    QString deviceName;
    int source = 0;
    int applyCount = 0;
    int likeCount = 0;
    int favoriteCnt = 0;
    bool downloaded = false;
    bool liked = false;
    bool favorited = false;
};
