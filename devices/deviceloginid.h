#pragma once

class QString;

// Decides from a typed login id whether a device is reached by address or by
// P2P id: trims text in place and sets the P2P type (and, for one prefix, the
// port); sets nothing when the text contains ".".
void classifyDeviceLoginId(QString &text, int &port, int &p2pType);
