/*
 * Turns the raw bytes of a connection into FakeCloudRequest values. take finds the blank line that
 * ends the head, has parseHead read it, waits until the body's stated length has arrived, and then
 * splits a multipart body into parts. Until a request is complete, the buffer and the caller's
 * request stay as they were, so the call can be repeated when more bytes have been appended.
 */
#include "FakeCloudParser.h"

#include <QUrl>

#include <limits>

namespace {

// Heads larger than this are refused rather than buffered without end.
constexpr int GLOB_MaxHeadSize = 64 * 1024;

// The plus signs are replaced before decoding so that an encoded one survives: "a+b%2Bc" becomes
// "a b+c". Paths pass false and keep a literal '+'.
QString percentDecoded(QByteArray text, bool plusIsSpace)
{
    if (plusIsSpace)
        text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

} // namespace

FakeCloudParser::Result FakeCloudParser::take(QByteArray &buffer, FakeCloudRequest &request)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > GLOB_MaxHeadSize ? Result::Malformed : Result::Incomplete;

    FakeCloudRequest parsed;
    if (!parseHead(buffer.left(headEnd), parsed))
        return Result::Malformed;
    // Request bodies of unknown length are not used by the client; refuse rather than misread them.
    const QByteArray encoding = parsed.header("Transfer-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return Result::Malformed;
    qint64 length = 0;
    const QByteArray lengthText = parsed.header("Content-Length").trimmed();
    if (!lengthText.isEmpty()) {
        bool ok = false;
        length = lengthText.toLongLong(&ok);
        // The upper bound keeps headEnd + 4 + length within int, which the casts below rely on.
        // Without a Content-Length the body counts as empty.
        if (!ok || length < 0 || length > std::numeric_limits<int>::max() - headEnd - 4)
            return Result::Malformed;
    }
    const int bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < length)
        return Result::Incomplete;

    parsed.body = buffer.mid(bodyStart, int(length));
    // Bytes after the body belong to the next request and stay. With headEnd 50 and length 10, the
    // body starts at 54 and 64 bytes go.
    buffer.remove(0, bodyStart + int(length));
    const QByteArray contentType = parsed.header("Content-Type");
    if (contentType.trimmed().toLower().startsWith("multipart/form-data"))
        parsed.parts = parseMultipart(parsed.body, contentType);
    request = std::move(parsed);
    return Result::Complete;
}

// Splits at '\n' and trims, which drops the '\r'. The request line must give exactly three pieces,
// so a doubled space is refused, as is a target that does not start with '/'.
bool FakeCloudParser::parseHead(const QByteArray &head, FakeCloudRequest &request)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.") || requestLine[0].isEmpty()
        || !requestLine[1].startsWith('/'))
        return false;
    request.method = requestLine[0];
    const QByteArray &target = requestLine[1];
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives path "/a?b" and query "c=1".
    const int queryStart = target.indexOf('?');
    request.path = percentDecoded(queryStart < 0 ? target : target.left(queryStart), false);
    if (queryStart >= 0)
        request.query = parseQuery(target.mid(queryStart + 1));

    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // Refuses a line without a colon and one with an empty name.
        if (colon <= 0)
            return false;
        request.headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
    return true;
}

// Form-style decoding, as the cloud's web framework does it.
QList<QPair<QString, QString>> FakeCloudParser::parseQuery(const QByteArray &query)
{
    QList<QPair<QString, QString>> items;
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        // Splits at the first '=' before decoding, so "a=b=c" gives "a" and "b=c"; an item without
        // '=' gets an empty value.
        const int equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        items.append(qMakePair(percentDecoded(name, true), percentDecoded(value, true)));
    }
    return items;
}

// A parameter of a header value such as `form-data; name="file"; filename="a.txt"`, unquoted.
QByteArray FakeCloudParser::parameter(const QByteArray &headerValue, const QByteArray &name)
{
    for (const QByteArray &piece : headerValue.split(';')) {
        const QByteArray item = piece.trimmed();
        const int equals = item.indexOf('=');
        // The header's side is lowered for the comparison, so callers must pass name in lower
        // case.
        if (equals < 0 || item.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray value = item.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

// Walks from delimiter to delimiter. Broken framing discards the parts already read, so callers
// never get a partial list.
QList<FakeCloudRequest::Part> FakeCloudParser::parseMultipart(const QByteArray &body, const QByteArray &contentType)
{
    QList<FakeCloudRequest::Part> parts;
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    int position = body.indexOf(delimiter);
    if (position < 0)
        return parts;
    for (;;) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(position, 2) != "\r\n")
            return {};
        position += 2;
        // The line break before a delimiter belongs to the delimiter, not to the part's data, so
        // the search includes it.
        const int next = body.indexOf("\r\n" + delimiter, position);
        const int headEnd = body.indexOf("\r\n\r\n", position);
        if (next < 0 || headEnd < 0 || headEnd > next)
            return {};
        FakeCloudRequest::Part part;
        for (const QByteArray &line : body.mid(position, headEnd - position).split('\n')) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(parameter(value, "name"));
                part.fileName = QString::fromUtf8(parameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // With headEnd 100 and next 120, the data is the 16 bytes from 104.
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Skips the line break so that position is at the delimiter's dashes, where the top of the
        // loop expects it.
        position = next + 2;
    }
}
