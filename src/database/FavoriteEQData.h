/*
 * Holds a preset's texts, numeric lists, counters and flags as plain data without logic; a
 * default-built one has user id "-1", empty lists, zero counts and cleared flags.
 */
#pragma once

#include <QString>
#include <QVector>

// One row of favorite_eq: a collected EQ preset of one user.
struct FavoriteEQData
{
    QString name;
    QString userId = QStringLiteral("-1");
    QString description;
    QString author;
    QString avatarServerPath;
    QString eqId;
    QVector<int> filterTypes;
    QVector<double> frequencies;
    QVector<double> gains;
    QVector<double> qValues;
    double dacGain = 0.0;
    QString eqData;
    QString deviceName;
    int applyCount = 0;
    int likeCount = 0;
    int favoriteCnt = 0;
    bool downloaded = false;
    bool liked = false;
    bool favorited = false;
};
