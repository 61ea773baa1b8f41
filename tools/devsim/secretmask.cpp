#include "secretmask.h"

#include <QRegularExpression>
#include <QString>

QByteArray maskSecretsInBody(const QByteArray &body)
{
    static const QRegularExpression secretName(QStringLiteral("pass|pwd|token|cookie|secret|salt|key|csrf|session"),
                                                QRegularExpression::CaseInsensitiveOption);
    // A quoted member name, the colon, then a string value (possibly cut off
    // at the end) or a bare word. Object and array values do not match, so the
    // scan goes on into them.
    static const QRegularExpression member(QStringLiteral(
        "(\"((?:[^\"\\\\]|\\\\.)*)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*(?:\"|$)|[^,{}\\[\\]\\s\"][^,}\\]\\s]*)"));
    const QString text = QString::fromUtf8(body);
    QString out;
    out.reserve(text.size());
    int last = 0;
    QRegularExpressionMatchIterator it = member.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured(2).contains(secretName))
            continue;
        out += text.midRef(last, match.capturedStart(3) - last);
        out += QStringLiteral("\"***\"");
        last = match.capturedEnd(3);
    }
    out += text.midRef(last);
    return out.toUtf8();
}
