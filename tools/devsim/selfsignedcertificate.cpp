/*
 * Supplies a TLS certificate and its private key for a local server, reusing the pair kept in a
 * PEM file while it still fits and making a new one otherwise. A new pair is built with OpenSSL,
 * written to memory as PEM and read back into Qt's types, so the two libraries share no objects.
 * The kept file holds the key first and the certificate after it, and both the reading and the
 * writing side depend on that order. Failures return false with a text in error.
 */
#include "selfsignedcertificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

// The free function is a template argument rather than a stored pointer, so each smart pointer
// type is bound to its own OpenSSL release call and needs no deleter passed in.
template <typename T, void (*Free)(T *)>
struct OpenSslDeleter
{
    void operator()(T *object) const { Free(object); }
};

using PkeyPointer = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Pointer = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using BioPointer = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;
using BignumPointer = std::unique_ptr<BIGNUM, OpenSslDeleter<BIGNUM, BN_free>>;
using ExtensionPointer = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION, X509_EXTENSION_free>>;

// The data pointer leads into the BIO's own buffer, so the bytes are copied out before the BIO is
// freed; an empty BIO gives an empty array.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

// The value uses OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. The certificate stands as both issuer and subject because it signs itself.
// X509_add_ext adds a copy, so the local extension is still freed here.
bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    ExtensionPointer extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

// Use certificate and key only after true: the last check runs when both have already been
// assigned.
bool makeSelfSignedCertificate(const QString &commonName, QSslCertificate &certificate, QSslKey &key,
                               QString &error)
{
    PkeyPointer pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    X509Pointer x509(X509_new());
    if (!pkey || !x509) {
        error = QStringLiteral("cannot make a key pair");
        return false;
    }
    // A random positive serial, so that a replaced certificate never repeats one.
    unsigned char serialBytes[16] = {};
    const bool random = RAND_bytes(serialBytes, sizeof serialBytes) == 1;
    // Clearing the top bit (0xff becomes 0x7f) keeps the serial below 2^127, so its signed DER
    // form fits in 16 bytes.
    serialBytes[0] &= 0x7f;
    BignumPointer serial(BN_bin2bn(serialBytes, sizeof serialBytes, nullptr));
    const QByteArray name = commonName.toUtf8();
    // The chain stops at the first failure, and its order matters: the issuer is copied from the
    // subject, so the name is set first, and signing comes last because the signature covers all
    // the rest. Version 2 means X.509 v3, counted from zero, which extensions require. Validity
    // starts a day back to tolerate clocks that run behind and ends after 315360000 seconds, which
    // still fits a 32-bit long. X509_sign returns the signature's length, hence the test for more
    // than 0.
    const bool built = random && serial
        && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x509.get())) != nullptr
        && X509_set_version(x509.get(), 2) == 1
        && X509_gmtime_adj(X509_getm_notBefore(x509.get()), -24L * 3600) != nullptr
        && X509_gmtime_adj(X509_getm_notAfter(x509.get()), 10L * 365 * 24 * 3600) != nullptr
        && X509_NAME_add_entry_by_txt(X509_get_subject_name(x509.get()), "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(name.constData()), name.size(), -1, 0)
            == 1
        && X509_set_issuer_name(x509.get(), X509_get_subject_name(x509.get())) == 1
        && X509_set_pubkey(x509.get(), pkey.get()) == 1
        && addExtension(x509.get(), NID_subject_alt_name, "IP:127.0.0.1")
        && addExtension(x509.get(), NID_basic_constraints, "critical,CA:FALSE")
        && X509_sign(x509.get(), pkey.get(), EVP_sha256()) > 0;
    if (!built) {
        error = QStringLiteral("cannot build the certificate");
        return false;
    }
    BioPointer certificateBio(BIO_new(BIO_s_mem()));
    BioPointer keyBio(BIO_new(BIO_s_mem()));
    if (!certificateBio || !keyBio || PEM_write_bio_X509(certificateBio.get(), x509.get()) != 1
        || PEM_write_bio_PrivateKey_traditional(keyBio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr)
            != 1) {
        error = QStringLiteral("cannot write the certificate");
        return false;
    }
    certificate = QSslCertificate(bioBytes(certificateBio.get()), QSsl::Pem);
    key = QSslKey(bioBytes(keyBio.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (certificate.isNull() || key.isNull()) {
        error = QStringLiteral("the TLS layer does not accept the certificate");
        return false;
    }
    return true;
}

bool keptSelfSignedCertificate(const QString &file, const QString &commonName, QSslCertificate &certificate,
                               QSslKey &key, QString &error)
{
    QFile kept(file);
    if (kept.open(QIODevice::ReadOnly)) {
        const QByteArray pem = kept.read(1 << 20);
        kept.close();
        // The key is all that precedes the certificate header. Without a header (-1), or with
        // nothing before it (0), both parts stay empty, the key is null and a new pair is made.
        const int split = pem.indexOf("-----BEGIN CERTIFICATE-----");
        const QSslKey keptKey(split > 0 ? pem.left(split) : QByteArray(), QSsl::Ec, QSsl::Pem);
        const QList<QSslCertificate> chain = QSslCertificate::fromData(split > 0 ? pem.mid(split) : QByteArray(),
                                                                       QSsl::Pem);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The pair is reused only with exactly one certificate, the same common name and a
        // validity period that includes now; a changed name or an expired certificate therefore
        // replaces the file.
        if (!keptKey.isNull() && chain.size() == 1
            && chain.first().subjectInfo(QSslCertificate::CommonName) == QStringList{commonName}
            && chain.first().effectiveDate() <= now && now < chain.first().expiryDate()) {
            key = keptKey;
            certificate = chain.first();
            return true;
        }
    }
    // A missing, unreadable or unfitting file is no error in itself; it just leads here.
    if (!makeSelfSignedCertificate(commonName, certificate, key, error))
        return false;
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        error = QStringLiteral("cannot make the folder of %1").arg(file);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the kept one on commit, so a failed write
    // leaves the earlier pair in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    // Access is narrowed to the owner before the private key is written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key.toPem());
    out.write(certificate.toPem());
    // The writes above need no checks of their own, since commit fails if one of them did.
    if (!out.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}
