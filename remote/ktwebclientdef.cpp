#include "remote/ktwebclientdef.h"

#include "remote/weblogging.h"

#include <QFile>
#include <QRegularExpression>

static const char clientListResource[] = ":/www/res/clienttypes.js";

KTWebClientDef::KTWebClientDef()
{
    QFile file(QString::fromLatin1(clientListResource));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWebBridge) << "client type list missing:" << file.fileName();
        return;
    }
    m_clientTypes = parseClientList(file.readAll());
}

KTWebClientDef *KTWebClientDef::instance()
{
    // A function-local static: built once even when threads ask together.
    static KTWebClientDef def;
    return &def;
}

int KTWebClientDef::getClientType(const QString &token)
{
    const int position = positionIn(instance()->m_clientTypes, token);
    if (position < 0)
        return NeutralClientType;
    qCDebug(lcWebBridge) << "KTWebClientDef::getClientType" << " vendor:" << token << " Client Type:" << position;
    return position;
}

QStringList KTWebClientDef::parseClientList(const QByteArray &text)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList list;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &rawLine : lines) {
        QString line = QString::fromUtf8(rawLine);
        const int comment = line.indexOf(QLatin1String("//"));
        if (comment >= 0)
            line.truncate(comment);
        QRegularExpressionMatchIterator it = quoted.globalMatch(line);
        while (it.hasNext())
            list.append(it.next().captured(1));
    }
    return list;
}

int KTWebClientDef::clientTypeIn(const QStringList &list, const QString &token)
{
    const int position = positionIn(list, token);
    return position < 0 ? NeutralClientType : position;
}

int KTWebClientDef::positionIn(const QStringList &list, const QString &token)
{
    if (token.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(token, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
