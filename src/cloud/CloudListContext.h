#pragma once

#include "EqCardBuilder.h"
#include "EqItemConversion.h"
#include "ListLoad.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

class AppShell;
class QJsonObject;
class QObject;
struct ApiResponse;

// What the cloud lists read of the device, the interface and the stored curves, gathered in one place.
class CloudListContext
{
public:
    using CurveMap = QMap<QString, QVector<QPointF>>;

    CloudListContext(AppShell &shell, CurveMap &curves);

    // The storage base that composed picture and file URLs use: the first line's, fixed, whatever line the
    // settings page chose since. Tests point it at their fake cloud.
    static QString storageBase();
    static void setStorageBase(const QString &base);

    // The connected product's display model name; empty without a product record.
    static QString displayModelName();
    static bool hasDeviceRecord();

    // Posts a list request below the API base and logs the step's time. The reply reaches onSuccess only while
    // owner lives and only when the request went through; a failure is logged.
    static void postListRequest(QObject *owner, AppShell &shell, const QString &path, const QJsonObject &body,
                                const QString &token, int timeoutMs, const char *step,
                                std::function<void(const ApiResponse &)> onSuccess);

    EqConversionContext conversion() const;
    // Looks the current model's curve up, adding an empty entry when it is missing.
    EqCardContext cards() const;
    // What the cards' previews are drawn for: the current product, its model's curve and the DAC gain.
    PreviewContext preview() const;
    // The model name of the official list requests: "OTHER" becomes the display model name.
    QString requestModelName() const;
    // The product shown, as the library lists are loaded for it.
    ListProduct product() const;

private:
    AppShell &m_shell;
    CurveMap &m_curves;
};
