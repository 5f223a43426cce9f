#pragma once

#include "CloudListContext.h"
#include "CurveInfo.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>

class AppShell;

// The reference curves behind the editor's pickers: the local cache of every curve's points, the rows of
// the product and target menus, the in-memory curve of each model and the default product curve.
class CurveLibrary : public QObject
{
    Q_OBJECT

public:
    enum Side { Product = 0, Target = 1 };

    CurveLibrary(AppShell &shell, CloudListContext::CurveMap &curves, QObject *parent = nullptr);

    // The maker's curves, downloaded into the cache when not stored yet.
    void queryHalvorisAllEQFileCurve();
    // Fills both menus (the caller empties them first) and caches the user's own curves. Only the answers to
    // the latest call fill them.
    void queryEarCurves();
    // Another product became current (or none is): the product menu lists nothing until that product's own
    // curves are asked for, and an answer still due for the previous one is dropped.
    void forgetProductCurves();
    void loadCurveGroups(const QJsonObject &data, bool allCurves, Side menu);
    // Fetches the maker's curve of one model into the model map.
    void getEqFileByName(const QString &name);
    // Stores a downloaded curve file under its name and id.
    void cacheCurveFile(int id, const QString &fileUrl, const QString &nickname, const QByteArray &body, bool ok);

    // Makes the product menu's "HALVORIS" row named exactly name current, drawing it; logs under logPrefix. False
    // when no row has that name.
    bool selectProductCurveNamed(const QString &name, const char *logPrefix);
    // Whether the product side names one of the "HALVORIS" rows (a model's curve).
    bool productSideNamesMakersRow() const;
    // The two menus' "My Curve" pages (a logout).
    void emptyMyCurvePages();

    // A USB product or a linked earphone is current.
    bool productIsCurrent() const;

signals:
    // The current product's curves are listed in the product menu.
    void notifyLoadSourceCurveDone(bool load);

private:
    // The name the current product's curves are listed and chosen by: a USB product's display name, an
    // earphone's model.
    QString currentProductName() const;
    // Starts the download of a curve that the cache does not hold under both its name and its id.
    void cacheUnlessStored(const CurveInfo &curve, const QStringList &names, const QVector<int> &ids);
    void postCurveQuery(const char *step, const QJsonObject &body, const QString &token,
                        std::function<void(const QJsonObject &data)> onData);

    AppShell &m_shell;
    CloudListContext::CurveMap &m_curves;
    // The latest call of queryEarCurves, and the one whose answer the product menu takes (0: none).
    int m_menusRequest = 0;
    int m_productRequest = 0;
};
