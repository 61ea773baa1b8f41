#pragma once

#include <QByteArray>

// The request bodies that devsim lists for tests, with the value of every
// JSON member whose name looks like a secret (pass, pwd, token, cookie,
// secret, salt, key, csrf, session; any case, anywhere in the name) replaced
// by "***". Works on text that is not valid JSON too, so a cut or broken body
// is masked as well. (The client has its own helper; devsim is not linked to
// the client.)
QByteArray maskSecretsInBody(const QByteArray &body);
