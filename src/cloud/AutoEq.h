#pragma once

#include <QObject>
#include <QPointF>
#include <QVector>
#include <functional>

class AppShell;

// The editor's "Auto EQ" button: sends the two chosen curves with the device's band limits to the cloud and
// puts the bands it computes into the editor and the device, with the product curve they make.
class AutoEq : public QObject
{
    Q_OBJECT

public:
    // The curve pickers' choices ("USE_CURVE_ID", 0 when none) and the product curve's points.
    struct Curves
    {
        int productId = 0;
        int targetId = 0;
        QVector<QPointF> productPoints;
    };
    using CurveSource = std::function<Curves()>;

    AutoEq(AppShell &shell, CurveSource curves, QObject *parent = nullptr);

    void onAutoEqClicked();

private:
    // Only the answer to the latest request is applied: an older one would undo what the user asked last.
    void onReply(quint64 serial, qint64 sentAt, const QByteArray &body, bool ok);

    AppShell &m_shell;
    CurveSource m_curves;
    quint64 m_serial = 0;
};
