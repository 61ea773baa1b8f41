#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A fresh key pair (EC P-256) and a self-signed certificate for 127.0.0.1
// (common name and IP subject alternative name), valid from a day ago for ten
// years, with a random serial number, so that every call gives a certificate
// of its own. On failure returns false with the reason.
bool makeSelfSignedCertificate(const QString &commonName, QSslCertificate &certificate, QSslKey &key,
                               QString &error);
