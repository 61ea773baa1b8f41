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

// The key and certificate kept in file (PEM: key, then certificate) when it
// holds a usable pair for commonName; otherwise a new pair from
// makeSelfSignedCertificate, written to file (readable by the owner only) so
// that the next start serves the same certificate. A client that holds on to
// the first certificate it saw keeps talking to the device across restarts.
bool keptSelfSignedCertificate(const QString &file, const QString &commonName, QSslCertificate &certificate,
                               QSslKey &key, QString &error);
