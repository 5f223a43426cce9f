#pragma once

#include "FakeCloudRequest.h"

// Takes HTTP/1.1 requests off the front of a connection's input, one at a time.
class FakeCloudParser
{
public:
    enum class Result {
        Incomplete, // more input is needed
        Complete, // one request was taken off the buffer
        Malformed, // the input is not a request this server understands; answer 400 and close
    };

    static Result take(QByteArray &buffer, FakeCloudRequest &request);

    // The parts of a multipart/form-data body; empty when the body does not follow the boundary.
    static QList<FakeCloudRequest::Part> parseMultipart(const QByteArray &body, const QByteArray &contentType);

private:
    static bool parseHead(const QByteArray &head, FakeCloudRequest &request);
    static QList<QPair<QString, QString>> parseQuery(const QByteArray &query);
    static QByteArray parameter(const QByteArray &headerValue, const QByteArray &name);
};
