#pragma once

#include <QByteArray>
#include <QString>

class QJsonObject;

// The one way secrets are kept out of log lines: request and reply bodies,
// headers, tokens and cookies are logged only through these.

// The text with the value of every JSON member whose name looks like a secret
// (password, pwd, token, cookie, secret, salt, key, csrf, session, psk; any case,
// anywhere in the name; or a name ending in "PW") replaced by "***". Works on text that is not valid
// JSON as well, so a cut or broken body is masked too.
// Only the first LogTextLimit characters (bytes for the QByteArray form) are
// kept: a longer body becomes its masked prefix followed by " ... [N bytes]",
// so a huge or endless device reply costs a log line no more than that.
QByteArray maskSecretsInJson(const QByteArray &body);
QString maskSecretsInJson(const QString &body);

constexpr int LogTextLimit = 64 * 1024;

// "***" for a secret that is set, "" for an empty one: a line may show whether
// a token or cookie was present, never what it was.
QString maskedSecret(const QString &secret);
QString maskedSecret(const QByteArray &secret);

// Whether an HTTP header (or JSON member) name carries a secret, by the rule above.
bool isSecretName(const QString &name);

// A header line for the log: the value masked when the name carries a secret.
QString headerForLog(const QByteArray &name, const QByteArray &value);

// What a log line may tell of a JSON request or reply whose body carries
// personal data (names, ID and phone numbers, face pictures), which no mask by
// member name can find: its message id ("data"."MsgId"), its results (the
// envelope's "result" and "data"."Result"; a list as its length) and its size
// in compact JSON, as "MsgId <id> result <r> Result <R> <n> bytes". A member
// the message lacks reads "-"; a text longer than a message id or a result
// word is told by its length only.
QString jsonMessageSummary(const QJsonObject &message);
