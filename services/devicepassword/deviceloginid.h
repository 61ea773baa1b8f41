#pragma once

#include <QStringList>

class QString;

// The customer prefixes of P2P ids, P1 to P18 (index 0 unused). Their
// lengths and letter-case rules are those of classifyDeviceLoginId.
const QStringList &deviceLoginIdPrefixes();

// Decides from a typed login id whether a device is reached by address or by
// P2P id: trims text in place and sets the P2P type (and, for one prefix, the
// port); sets nothing when the text contains ".".
void classifyDeviceLoginId(QString &text, int &port, int &p2pType);

// The login window's short rule: no trimming; nothing for a text with ".";
// else type 2 for 12 or 20 characters and 5 for any other length.
void classifyUserLoginId(const QString &text, int &p2pType);
