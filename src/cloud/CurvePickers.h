#pragma once

#include <QObject>
#include <QPointF>
#include <QVariant>
#include <QVector>

#include <functional>

class AppShell;
class UploadFileDialog;

// What the two curve menus' rows do: choosing a curve for the product or target side (cache first, else a
// download), and uploading and deleting the user's own curves. Side 0 is the product curve, 1 the target.
class CurvePickers : public QObject
{
    Q_OBJECT

public:
    // Runs the upload dialog; exec() unless a test scripts it.
    using DialogRunner = std::function<int(UploadFileDialog *dialog)>;

    explicit CurvePickers(AppShell &shell, QObject *parent = nullptr);

    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // True when the side now draws the chosen curve.
    bool curveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData);
    void uploadClicked(int side, int navIndex);
    void curveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData);
    // The product side names, holds and draws no curve and cannot be opened: the one it had was another
    // product's.
    void forgetProductCurve();
    // The product side names, holds and draws no curve.
    void clearProductCurve();

    // The points last drawn on each side (frequency, level); the automatic EQ starts from the product's.
    const QVector<QPointF> &sourcePoints() const { return m_vec_source_curve_points; }
    const QVector<QPointF> &descPoints() const { return m_vec_desc_curve_points; }

private:
    QVector<QPointF> &pointsOf(int side) { return side == 0 ? m_vec_source_curve_points : m_vec_desc_curve_points; }
    void onDeleteReply(int side, int navIndex, int id, const QByteArray &body, bool ok);

    AppShell &m_shell;
    DialogRunner m_runDialog;
    QVector<QPointF> m_vec_source_curve_points;
    QVector<QPointF> m_vec_desc_curve_points;
    qint64 m_upload_curve_start_ms = 0;
};
