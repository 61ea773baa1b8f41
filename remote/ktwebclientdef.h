#pragma once

#include <QString>
#include <QStringList>

// The client types of the built-in device pages: a brand token's position in
// the page set's client list (":/www/res/clienttypes.js"), which the pages
// index with the same number. One list, read by both sides.
class KTWebClientDef
{
public:
    // The process-wide list, read from the page set on first use.
    static KTWebClientDef *instance();
    // The client type of a brand token, compared without regard to case;
    // the neutral brand's position for an empty or unknown token.
    static int getClientType(const QString &token);

    // The tokens of a client list text in their order: every quoted word of
    // a line, up to the line's comment.
    static QStringList parseClientList(const QByteArray &text);
    // The first position of the token in the list, else the neutral one.
    static int clientTypeIn(const QStringList &list, const QString &token);

    const QStringList &clientTypes() const { return m_clientTypes; }

    static constexpr int NeutralClientType = 23;

private:
    KTWebClientDef();
    static int positionIn(const QStringList &list, const QString &token);

    QStringList m_clientTypes;
};
