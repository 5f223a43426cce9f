#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP request as the fake cloud received it, already taken apart.
struct FakeCloudRequest
{
    // One part of a multipart/form-data body.
    struct Part
    {
        QString name;
        QString fileName; // empty when the part carries no filename
        QByteArray contentType;
        QByteArray data;
    };

    QByteArray method; // "GET", "POST", "PUT", ...
    QString path; // percent-decoded, without the query: "/api/v1/members/login"
    QList<QPair<QString, QString>> query; // decoded, in order; '+' reads as a space, "%2B" as '+'
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
    QByteArray body; // as sent
    QList<Part> parts; // filled for multipart/form-data bodies

    // First value of a query item or header (case-insensitive name); empty when absent.
    QString queryValue(const QString &name) const;
    QByteArray header(const QByteArray &name) const;
    // First part of that name; a default Part when absent.
    Part part(const QString &name) const;
    // The body read as a JSON object; empty when it is not one.
    QJsonObject json() const;
};
