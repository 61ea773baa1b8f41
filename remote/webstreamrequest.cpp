#include "remote/webstreamrequest.h"

#include <QList>

namespace webstream {

namespace {

// The value after "=" of one comma-separated piece of the query.
bool requestValue(const QByteArray &piece, int *value)
{
    const int equals = piece.indexOf('=');
    if (equals < 0)
        return false;
    QByteArray field = piece.mid(equals + 1);
    const int next = field.indexOf('=');
    if (next >= 0)
        field.truncate(next);
    bool ok = false;
    const int number = field.toInt(&ok, 10);
    *value = ok ? number : 0;
    return true;
}

} // namespace

bool tokenMatches(const QByteArray &given, const QByteArray &token)
{
    if (token.isEmpty() || given.size() != token.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ token.at(i));
    return difference == 0;
}

Verdict readRequest(const QByteArray &head, const QByteArray &token, Request *request)
{
    const int lineEnd = head.indexOf("\r\n");
    if (lineEnd < 0 || lineEnd > MaxRequestBytes)
        return head.size() > MaxRequestBytes ? Verdict::BadRequest : Verdict::Incomplete;
    const QList<QByteArray> parts = head.left(lineEnd).split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/1."))
        return Verdict::BadRequest;
    if (parts.at(0) != "GET")
        return Verdict::WrongMethod;
    const QByteArray &target = parts.at(1);
    const int question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    const QByteArray query = question < 0 ? QByteArray() : target.mid(question + 1);
    const QByteArray end(pathEnd());
    if (!path.endsWith(end))
        return Verdict::NotFound;
    const int tokenLength = path.size() - end.size() - 1;
    if (!path.startsWith('/') || tokenLength <= 0 || !tokenMatches(path.mid(1, tokenLength), token))
        return Verdict::Forbidden;

    if (!query.contains(",end"))
        return Verdict::BadRequest;
    const QList<QByteArray> pieces = query.split(',');
    if (pieces.size() < 4)
        return Verdict::BadRequest;
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (!requestValue(pieces.at(i), &values[i]))
            return Verdict::BadRequest;
    }
    request->channel = values[0];
    request->type = values[1];
    request->width = values[2];
    request->height = values[3];
    return Verdict::Accepted;
}

QByteArray refusalStatus(Verdict verdict)
{
    switch (verdict) {
    case Verdict::BadRequest: return QByteArrayLiteral("400 Bad Request");
    case Verdict::WrongMethod: return QByteArrayLiteral("405 Method Not Allowed");
    case Verdict::Forbidden: return QByteArrayLiteral("403 Forbidden");
    case Verdict::NotFound: return QByteArrayLiteral("404 Not Found");
    case Verdict::Incomplete:
    case Verdict::Accepted: break;
    }
    return QByteArray();
}

} // namespace webstream
