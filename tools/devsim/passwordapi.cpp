/*
 * Answers a simulated device's JSON requests about its administrator password: setting the first
 * one, storing means of recovery, and resetting it by one of them. handle() picks the method by
 * path. A client gets a public key from transKey(), seals its password for it and names the key's
 * seq, by which open() finds the key pair in m_keys. What recoverySet() stores decides the modes
 * that resetModes() offers and authorizationSet() accepts; both ways to a new password end in
 * meetsRules() and setPassword(). Beside this, noteLoginResult() counts wrong passwords and locks
 * logins for a time.
 */
#include "passwordapi.h"

#include "core/logmask.h"
#include "devsimlogging.h"
#include "simdevice.h"

#include <curvebox/curvebox.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <messages.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Key pairs a device keeps for passwords in flight.
constexpr int kPwApiKeptKeys = 8;
// The exact number of recovery questions and answers: presets with another number of questions are
// ignored, and requests with another number are refused.
constexpr int kPwApiAnswerCount = 3;

QByteArray pwApiJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An empty data object is left out, so a plain success has the result member alone.
QJsonObject pwApiSuccess(const QJsonObject &data = QJsonObject())
{
    QJsonObject reply{{QStringLiteral("result"), QStringLiteral("success")}};
    if (!data.isEmpty())
        reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject pwApiFailure(const QString &result, const QString &reason)
{
    return QJsonObject{{QStringLiteral("result"), result}, {QStringLiteral("reason"), reason}};
}

QJsonObject pwApiLimits(int minimum, int maximum)
{
    return QJsonObject{{QStringLiteral("min_len"), minimum}, {QStringLiteral("max_len"), maximum}};
}

QByteArray pwApiRandom(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), size) != 1)
        bytes.fill('\0');
    return bytes;
}

// Goes through nested arrays and objects and returns a masked copy; the value passed in stays as
// it is. For example, {"data":{"certificate":"abc","seq":3}} becomes
// {"data":{"certificate":"***","seq":3}}.
QJsonValue pwApiMasked(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray masked;
        for (const QJsonValue &entry : value.toArray())
            masked.append(pwApiMasked(entry));
        return masked;
    }
    if (!value.isObject())
        return value;
    QJsonObject masked = value.toObject();
    for (auto member = masked.begin(); member != masked.end(); ++member) {
        // The key is tested before going deeper, so a whole array of ciphers turns into one "***"
        // and its length does not show.
        if (member.key() == QLatin1String("cipher") || member.key() == QLatin1String("certificate"))
            member.value() = QStringLiteral("***");
        else
            member.value() = pwApiMasked(member.value());
    }
    return masked;
}

} // namespace

// Two passes: pwApiMasked() covers the member names of this API, then maskSecretsInJson() runs
// over the result. A body that is not a JSON object goes straight to the second pass.
QByteArray DevicePasswords::maskedBody(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return maskSecretsInJson(body);
    return maskSecretsInJson(pwApiJson(pwApiMasked(document.object()).toObject()));
}

namespace {

// Milliseconds on a clock that no change of the computer's time moves.
qint64 devsimMonotonicMs()
{
    // Counts from the first call, so a value means something only against another one from the
    // same process. All devices share this clock.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

// The salt is drawn once here. transKey() hands it out and answerHash() uses it, so both sides
// derive the same hash from the same answer.
DevicePasswords::DevicePasswords(SimDevice *device, const SimPasswordConfig &config)
    : m_device(device)
    , m_config(config)
    , m_activated(config.activated)
    , m_firstLogin(config.firstLogin)
    , m_salt(pwApiRandom(config.saltLength))
{
    // Answers belong to questions by position. Their number is not tested here: resetModes()
    // leaves the Answer mode out unless there are three.
    if (config.presetQuestions.size() == kPwApiAnswerCount) {
        m_answerFlag = true;
        m_questions = config.presetQuestions;
        m_answers = config.presetAnswers;
    }
    // 48 random bytes make 64 base64 characters, within the 256 that authorizationRange()
    // announces.
    if (config.presetCertificate && config.certificateAllowed) {
        m_certificateFlag = true;
        m_certificate = QString::fromLatin1(pwApiRandom(48).toBase64());
    }
    m_superCodeFlag = config.presetSuperCode;
}

// The map holds plain pointers from createCurvebox(), so the key pairs still kept are freed here;
// transKey() frees those it drops.
DevicePasswords::~DevicePasswords()
{
    for (void *context : qAsConst(m_keys))
        destroyCurvebox(context);
}

// Stops at the first rule broken, so reason names just that one. It is not touched when the
// password passes.
bool DevicePasswords::meetsRules(const QString &password, const QString &user, QString &reason) const
{
    // A maximum of 0 means no upper limit. The length counts UTF-16 units, not the bytes tested
    // further down.
    if (password.size() < m_config.minLength || (m_config.maxLength > 0 && password.size() > m_config.maxLength)) {
        reason = QStringLiteral("the password must have %1 to %2 characters").arg(m_config.minLength).arg(m_config.maxLength);
        return false;
    }
    if (m_config.notSameUser && password == user) {
        reason = QStringLiteral("the password must not be the user name");
        return false;
    }
    if (m_config.deny.contains(password)) {
        reason = QStringLiteral("the password is on the deny list");
        return false;
    }
    const QByteArray bytes = password.toUtf8();
    bool digit = false, lower = false, upper = false, special = false;
    // The ranges are plain ASCII, so the two UTF-8 bytes of an accented letter count as neither
    // lower nor upper case. Where char is signed such bytes are negative, and byte > 0 keeps them
    // out of the special class.
    for (const char byte : bytes) {
        digit = digit || (byte >= '0' && byte <= '9');
        lower = lower || (byte >= 'a' && byte <= 'z');
        upper = upper || (byte >= 'A' && byte <= 'Z');
        special = special || (byte > 0 && m_config.special.contains(QLatin1Char(byte)));
    }
    const QStringList &classes = m_config.classes;
    // Each class that is both listed and present adds 1. With digit, alpha and ALPHA listed,
    // "abc123" reaches 2: enough when two are required, too few for three.
    int count = 0;
    count += classes.contains(QLatin1String("digit")) && digit;
    count += classes.contains(QLatin1String("alpha")) && lower;
    count += classes.contains(QLatin1String("ALPHA")) && upper;
    count += classes.contains(QLatin1String("special")) && special;
    // Letters of either case count once here, even if both names are listed.
    count += (classes.contains(QLatin1String("Alpha")) || classes.contains(QLatin1String("ALLAlpha"))) && (lower || upper);
    if (count < m_config.classesRequired) {
        reason = QStringLiteral("the password must mix %1 kinds of characters").arg(m_config.classesRequired);
        return false;
    }
    return true;
}

// Checks nothing itself, so callers run meetsRules() first. Clearing m_firstLogin is what makes
// firstLoginSet() refuse from then on.
void DevicePasswords::setPassword(const QString &password)
{
    m_device->setUserPassword(m_device->adminUser(), password);
    m_activated = true;
    m_firstLogin = false;
    ++m_passwordSets;
    qCDebug(lcDevsim, "devsim: %s: the administrator's password was set", qPrintable(m_device->config().id));
}

// These paths are for a client that cannot log in yet. Storing recovery means and exporting the
// certificate are absent, in step with the session tests in handle(); the two places must agree.
bool DevicePasswords::answersWithoutSession(const QByteArray &path)
{
    static const char *const kPaths[] = {
        "/API/Login/Range", "/API/AccountRules/Get", "/API/Login/TransKey/Get",
        "/API/FirstLogin/Password/Set", "/API/RecoverPassword/Range",
        "/API/RecoverPassword/Authorization/Range", "/API/RecoverPassword/Authorization/Get",
        "/API/RecoverPassword/Authorization/Set"};
    for (const char *known : kPaths) {
        if (path == known)
            return true;
    }
    return false;
}

// False means that the path does not belong to this API; reply is untouched then, though status is
// already 200. A refusal still returns true, with its reason in reply.
bool DevicePasswords::handle(const QByteArray &path, const QByteArray &body, bool session, int &status,
                             QByteArray &reply)
{
    // A body that is not a JSON object gives empty data and no error of its own. The methods then
    // see missing members: transKey() answers with an empty list, for instance.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QJsonObject data = request.value(QLatin1String("data")).toObject();
    status = 200;
    QJsonObject answer;
    if (path == "/API/Login/Range") {
        answer = pwApiSuccess(loginRange());
    } else if (path == "/API/AccountRules/Get") {
        answer = pwApiSuccess(QJsonObject{{QStringLiteral("password"), rulesJson()}});
    } else if (path == "/API/Login/TransKey/Get") {
        answer = transKey(data);
    } else if (path == "/API/FirstLogin/Password/Set") {
        answer = firstLoginSet(data);
    } else if (path == "/API/RecoverPassword/Range") {
        QJsonObject range{{QStringLiteral("enc_answers"),
                           QJsonObject{{QStringLiteral("items"),
                                        QJsonArray{pwApiLimits(m_config.answerMinLength, m_config.answerMaxLength)}}}}};
        // The flags count by their presence.
        if (m_config.answerAllowed) {
            range.insert(QStringLiteral("answer_flag"), true);
            QJsonArray ids;
            for (const int id : m_config.questionIds)
                ids.append(id);
            range.insert(QStringLiteral("questions"),
                         QJsonObject{{QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("items"), ids}}}}});
        }
        if (m_config.certificateAllowed)
            range.insert(QStringLiteral("certificate_flag"), true);
        if (m_config.superCodeAllowed)
            range.insert(QStringLiteral("super_pwd_flag"), true);
        answer = m_config.supportRecover ? pwApiSuccess(range)
                                         : pwApiFailure(QStringLiteral("error"), QStringLiteral("recovery not supported"));
    } else if (path == "/API/RecoverPassword/Set") {
        if (!session) {
            status = 401;
            answer = pwApiFailure(QStringLiteral("error"), QStringLiteral("not logged in"));
        } else {
            answer = recoverySet(data);
        }
    } else if (path == "/API/RecoverPassword/Certificate/Export") {
        if (!session) {
            status = 401;
            answer = pwApiFailure(QStringLiteral("error"), QStringLiteral("not logged in"));
        } else if (!m_config.supportRecover || !m_config.certificateAllowed) {
            answer = pwApiFailure(QStringLiteral("error"), QStringLiteral("certificates not supported"));
        } else {
            // Made at the first export and then kept, so a file exported earlier goes on matching.
            // The export does not switch the mode on; that takes certificate_flag in
            // recoverySet().
            if (m_certificate.isEmpty())
                m_certificate = QString::fromLatin1(pwApiRandom(48).toBase64());
            answer = pwApiSuccess(QJsonObject{{QStringLiteral("certificate"), m_certificate}});
        }
    } else if (path == "/API/RecoverPassword/Authorization/Range") {
        answer = authorizationRange();
    } else if (path == "/API/RecoverPassword/Authorization/Get") {
        // Names the first mode held, or an empty one when there is none, which is why value(0) is
        // used and not at(0).
        const QStringList modes = resetModes();
        QJsonArray ids;
        for (const int id : qAsConst(m_questions))
            ids.append(id);
        QJsonObject held{{QStringLiteral("mode"), modes.value(0)}};
        if (modes.value(0) == QLatin1String("Answer"))
            held.insert(QStringLiteral("questions"), ids);
        answer = pwApiSuccess(held);
    } else if (path == "/API/RecoverPassword/Authorization/Set") {
        answer = authorizationSet(data);
    } else {
        return false;
    }
    reply = pwApiJson(answer);
    return true;
}

// These are the settings that meetsRules() applies, so a rule changed there must be changed here
// for clients to learn of it.
QJsonObject DevicePasswords::rulesJson() const
{
    return QJsonObject{{QStringLiteral("min_length"), m_config.minLength},
                       {QStringLiteral("max_length"), m_config.maxLength},
                       {QStringLiteral("not_same_username"), m_config.notSameUser},
                       {QStringLiteral("character_combinations_num"), m_config.classesRequired},
                       {QStringLiteral("character_combinations"), QJsonArray::fromStringList(m_config.classes)},
                       {QStringLiteral("deny_password"), QJsonArray::fromStringList(m_config.deny)},
                       {QStringLiteral("special"), m_config.special}};
}

// One request may ask for several types and gets them in the same order. An unknown type is
// skipped without an error.
QJsonObject DevicePasswords::transKey(const QJsonObject &data)
{
    const QJsonArray types = data.value(QLatin1String("type")).toArray();
    QJsonArray keys;
    for (const QJsonValue &type : types) {
        if (type.toString() == QLatin1String("base_x_public")) {
            // A new key pair each time; a password sealed for one of the
            // last few still opens.
            void *context = createCurvebox();
            const std::string key = getPublicKey(context, true);
            if (!context || key.empty()) {
                destroyCurvebox(context);
                return pwApiFailure(QStringLiteral("error"), QStringLiteral("no key"));
            }
            // Numbers only go up, so the seq of a dropped key finds nothing in open() instead of
            // hitting a newer key.
            const int seq = m_nextSeq++;
            m_keys.insert(seq, context);
            // The map is ordered by seq, so the first entry is the oldest: a ninth key pushes out
            // the first. The pair is destroyed before erase() loses its pointer.
            while (m_keys.size() > kPwApiKeptKeys) {
                destroyCurvebox(m_keys.first());
                m_keys.erase(m_keys.begin());
            }
            keys.append(QJsonObject{{QStringLiteral("key"), QString::fromStdString(key)}, {QStringLiteral("seq"), seq}});
        } else if (type.toString() == QLatin1String("base_salt")) {
            // The iteration count goes along because the client must repeat the derivation of
            // answerHash() exactly.
            keys.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(m_salt.toBase64())},
                                    {QStringLiteral("seq"), m_saltSeq},
                                    {QStringLiteral("iter"), m_config.iterations}});
        }
    }
    return pwApiSuccess(QJsonObject{{QStringLiteral("Key_lists"), keys}});
}

// Opens one sealed value with the key pair that its seq names; false when the pair is gone, a
// member is missing or decryption fails. The pair stays in the map afterwards, which recoverySet()
// needs to open three answers under one seq.
bool DevicePasswords::open(const QJsonObject &sealed, QString &plain) const
{
    void *context = m_keys.value(sealed.value(QLatin1String("seq")).toInt(-1), nullptr);
    const std::string peerKey = sealed.value(QLatin1String("peer_key")).toString().toStdString();
    const std::string cipher = sealed.value(QLatin1String("cipher")).toString().toStdString();
    std::string opened;
    if (!context || peerKey.empty() || cipher.empty() || !decrypt(context, peerKey, cipher, opened))
        return false;
    const QByteArray bytes = QByteArray::fromStdString(opened);
    plain = QString::fromUtf8(bytes);
    // fromUtf8() replaces invalid bytes, so a lone 0xFF would come back as three other bytes.
    // Comparing refuses such text instead of accepting a changed password.
    return plain.toUtf8() == bytes;
}

QJsonObject DevicePasswords::firstLoginSet(const QJsonObject &data)
{
    if (!m_firstLogin)
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("the device has a password already"));
    QString password;
    // A sealed password is accepted whatever the configuration says; a plain one passes only while
    // passwordEnc is off, and must then match confirm_password.
    if (data.contains(QLatin1String("base_enc_password"))) {
        if (!open(data.value(QLatin1String("base_enc_password")).toObject(), password))
            return pwApiFailure(QStringLiteral("error"), QStringLiteral("the password could not be decrypted"));
    } else {
        if (m_config.passwordEnc)
            return pwApiFailure(QStringLiteral("error"), QStringLiteral("the password must come encrypted"));
        password = data.value(QLatin1String("password")).toString();
        if (password != data.value(QLatin1String("confirm_password")).toString())
            return pwApiFailure(QStringLiteral("error"), QStringLiteral("the passwords differ"));
    }
    QString reason;
    if (!meetsRules(password, m_device->adminUser(), reason))
        return pwApiFailure(QStringLiteral("error"), reason);
    setPassword(password);
    return pwApiSuccess();
}

// Replaces all the means at once: a flag missing from data reads as false and switches its means
// off. The members are written only after every check, so a refused request leaves the earlier
// means in force.
QJsonObject DevicePasswords::recoverySet(const QJsonObject &data)
{
    if (!m_config.supportRecover)
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("recovery not supported"));
    const bool answerFlag = data.value(QLatin1String("answer_flag")).toBool();
    const bool certificateFlag = data.value(QLatin1String("certificate_flag")).toBool();
    const bool superCodeFlag = data.value(QLatin1String("super_pwd_flag")).toBool();
    if ((answerFlag && !m_config.answerAllowed) || (certificateFlag && !m_config.certificateAllowed)
        || (superCodeFlag && !m_config.superCodeAllowed))
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("a means the device does not offer"));
    if (certificateFlag && m_certificate.isEmpty())
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("no certificate was exported"));
    QList<int> questions;
    QStringList answers;
    if (answerFlag) {
        const QJsonArray ids = data.value(QLatin1String("questions")).toArray();
        const QJsonObject sealed = data.value(QLatin1String("enc_answers")).toObject();
        const QJsonArray ciphers = sealed.value(QLatin1String("cipher")).toArray();
        if (ids.size() != kPwApiAnswerCount || ciphers.size() != kPwApiAnswerCount)
            return pwApiFailure(QStringLiteral("error"), QStringLiteral("three questions with three answers"));
        for (int i = 0; i < kPwApiAnswerCount; ++i) {
            const int id = ids.at(i).toInt();
            // questions holds the ids accepted so far in this request, so the ids 3, 5, 3 fail at
            // the third.
            if (!m_config.questionIds.contains(id) || questions.contains(id))
                return pwApiFailure(QStringLiteral("error"), QStringLiteral("unknown or repeated question"));
            // The three ciphers share one seq and one peer key, while open() reads a single
            // cipher, so each turn puts its own into a copy.
            QJsonObject one = sealed;
            one.insert(QStringLiteral("cipher"), ciphers.at(i));
            QString answer;
            if (!open(one, answer))
                return pwApiFailure(QStringLiteral("error"), QStringLiteral("an answer could not be decrypted"));
            if (answer.size() < m_config.answerMinLength || answer.size() > m_config.answerMaxLength)
                return pwApiFailure(QStringLiteral("error"), QStringLiteral("an answer's length is out of range"));
            questions.append(id);
            answers.append(answer);
        }
    }
    m_answerFlag = answerFlag;
    m_questions = questions;
    m_answers = answers;
    m_certificateFlag = certificateFlag;
    m_superCodeFlag = superCodeFlag;
    qCDebug(lcDevsim, "devsim: %s: recovery means stored (answers %d, certificate %d, super code %d)",
            qPrintable(m_device->config().id), int(answerFlag), int(certificateFlag), int(superCodeFlag));
    return pwApiSuccess();
}

// A mode needs its flag and also something to compare with. authorizationSet() relies on this, as
// it does not test the stored certificate or code for emptiness again. The order counts too, since
// handle() reports the first mode.
QStringList DevicePasswords::resetModes() const
{
    QStringList modes;
    if (m_answerFlag && m_answers.size() == kPwApiAnswerCount)
        modes.append(QStringLiteral("Answer"));
    if (m_certificateFlag && !m_certificate.isEmpty())
        modes.append(QStringLiteral("Certificate"));
    if (m_superCodeFlag && !m_config.superCode.isEmpty())
        modes.append(QStringLiteral("SuperPwd"));
    return modes;
}

// Lists the modes that would work now, unlike /API/RecoverPassword/Range, which tells what the
// device allows. The limits are sent whether or not their mode is held.
QJsonObject DevicePasswords::authorizationRange() const
{
    return pwApiSuccess(QJsonObject{
        {QStringLiteral("mode"), QJsonObject{{QStringLiteral("items"), QJsonArray::fromStringList(resetModes())}}},
        {QStringLiteral("enc_answers"),
         QJsonObject{{QStringLiteral("items"),
                      QJsonArray{pwApiLimits(m_config.answerMinLength, m_config.answerMaxLength)}}}},
        {QStringLiteral("certificate"), pwApiLimits(1, 256)},
        {QStringLiteral("super_pwd"), pwApiLimits(1, 64)}});
}

// PBKDF2 with HMAC-SHA256 over the answer's UTF-8 bytes; the 32 bytes become 44 base64 characters.
// An empty string means that the derivation failed.
QString DevicePasswords::answerHash(const QString &answer) const
{
    const QByteArray bytes = answer.toUtf8();
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(bytes.constData(), bytes.size(), reinterpret_cast<const unsigned char *>(m_salt.constData()),
                          m_salt.size(), m_config.iterations, EVP_sha256(), int(sizeof out), out)
        != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(sizeof out)).toBase64());
}

// The proof comes before the new password is even opened. m_resetsRefused counts a mode not held
// and a failed proof, but not a password that cannot be opened or breaks the rules.
QJsonObject DevicePasswords::authorizationSet(const QJsonObject &data)
{
    const QString mode = data.value(QLatin1String("mode")).toString();
    if (!resetModes().contains(mode)) {
        ++m_resetsRefused;
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("the device holds no such means"));
    }
    bool proven = false;
    if (mode == QLatin1String("Answer")) {
        const QJsonObject hashed = data.value(QLatin1String("enc_answers")).toObject();
        const QJsonArray hashes = hashed.value(QLatin1String("cipher")).toArray();
        // The hashes must be made with the current salt, so its seq has to match; a missing one
        // reads as -1. The count is tested here so that at(i) stays in range below.
        proven = hashed.value(QLatin1String("seq")).toInt(-1) == m_saltSeq && hashes.size() == kPwApiAnswerCount;
        for (int i = 0; proven && i < kPwApiAnswerCount; ++i) {
            const QString expected = answerHash(m_answers.at(i));
            // A failed derivation is ruled out first, because an entry that is not text also reads
            // as an empty string and would equal it.
            proven = !expected.isEmpty() && hashes.at(i).toString() == expected;
        }
    } else if (mode == QLatin1String("Certificate")) {
        // The client sends the file's first line as read, with its line end.
        proven = data.value(QLatin1String("certificate")).toString().trimmed() == m_certificate.trimmed();
    } else {
        // Only SuperPwd is left here, as resetModes() has already ruled out other names. Unlike
        // the certificate, the code is not trimmed.
        proven = data.value(QLatin1String("super_pwd")).toString() == m_config.superCode;
    }
    if (!proven) {
        ++m_resetsRefused;
        qCDebug(lcDevsim, "devsim: %s: password reset refused (%s)", qPrintable(m_device->config().id),
                qPrintable(mode));
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("authorization failed"));
    }
    QString password;
    // A reset takes the new password sealed; there is no plain form as in firstLoginSet().
    if (!open(data.value(QLatin1String("base_enc_password")).toObject(), password))
        return pwApiFailure(QStringLiteral("error"), QStringLiteral("the password could not be decrypted"));
    QString reason;
    if (!meetsRules(password, m_device->adminUser(), reason))
        return pwApiFailure(QStringLiteral("error"), reason);
    setPassword(password);
    return pwApiSuccess();
}

// Gives flags, counts and question ids, but not the answers, the certificate or the code. The
// number of keys comes from the next seq: 4 means that 3 were handed out, dropped ones included.
QJsonObject DevicePasswords::stateJson() const
{
    QJsonArray questions;
    for (const int id : m_questions)
        questions.append(id);
    return QJsonObject{{QStringLiteral("activated"), m_activated},
                       {QStringLiteral("first_login"), m_firstLogin},
                       {QStringLiteral("password_enc"), m_config.passwordEnc},
                       {QStringLiteral("password_sets"), m_passwordSets},
                       {QStringLiteral("resets_refused"), m_resetsRefused},
                       {QStringLiteral("keys_handed_out"), m_nextSeq - 1},
                       {QStringLiteral("recovery"),
                        QJsonObject{{QStringLiteral("support"), m_config.supportRecover},
                                    {QStringLiteral("answer_flag"), m_answerFlag},
                                    {QStringLiteral("certificate_flag"), m_certificateFlag},
                                    {QStringLiteral("super_pwd_flag"), m_superCodeFlag},
                                    {QStringLiteral("questions"), questions},
                                    {QStringLiteral("certificate_exported"), !m_certificate.isEmpty()},
                                    {QStringLiteral("modes"), QJsonArray::fromStringList(resetModes())}}}};
}

// Tells a client before its login whether to seal the password and which lengths to allow. A
// maximum of 0 is passed on as it is.
QJsonObject DevicePasswords::loginRange() const
{
    return QJsonObject{{QStringLiteral("support_recover_password"), m_config.supportRecover},
                       {QStringLiteral("use_recover_password"), recoveryHeld()},
                       {QStringLiteral("password_enc"), m_config.passwordEnc},
                       {QStringLiteral("first_login_flag"), m_firstLogin},
                       {QStringLiteral("password"), pwApiLimits(m_config.minLength, m_config.maxLength)}};
}

// A good login clears the count, a wrong password raises it while locking is on, and any other
// status leaves it alone, so it does not break a run of failures.
void DevicePasswords::noteLoginResult(int status)
{
    if (status == devsim::LoginOk || status == devsim::LoginFirstPassword) {
        m_failures = 0;
        return;
    }
    if (status != devsim::LoginBadUserOrPassword || !m_config.lockEnabled)
        return;
    // With a limit of 3, two failures return here and the third starts the lock. The count then
    // goes back to 0, giving a full set of tries after the lock.
    if (++m_failures < m_config.lockLimit)
        return;
    m_failures = 0;
    m_lockedUntilMs = devsimMonotonicMs() + qint64(m_config.lockSeconds) * 1000;
    qCDebug(lcDevsim, "devsim: %s: logins locked after %d wrong passwords", qPrintable(m_device->config().id),
            m_config.lockLimit);
}

// Rounds up, so 1 ms left still gives 1 and 1001 ms give 2. A result of 0 therefore means that no
// lock is running.
int DevicePasswords::lockSecondsLeft() const
{
    if (m_lockedUntilMs == 0)
        return 0;
    const qint64 left = m_lockedUntilMs - devsimMonotonicMs();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

// Each argument can be left out of play: a limit of 0 or less keeps the limit, negative seconds
// keep the count and any running lock. Seconds of 0 lift a lock, and more start one at once;
// lockSeconds, the length of later locks, does not change.
void DevicePasswords::setLock(int seconds, int limit)
{
    if (limit > 0) {
        m_config.lockEnabled = true;
        m_config.lockLimit = limit;
    }
    if (seconds >= 0) {
        m_failures = 0;
        m_lockedUntilMs = seconds > 0 ? devsimMonotonicMs() + qint64(seconds) * 1000 : 0;
    }
}

// times is the number of seconds left, not of attempts; those are in failures.
QJsonObject DevicePasswords::lockJson() const
{
    return QJsonObject{{QStringLiteral("enabled"), m_config.lockEnabled},
                       {QStringLiteral("locked"), lockSecondsLeft() > 0},
                       {QStringLiteral("times"), lockSecondsLeft()},
                       {QStringLiteral("loginlimitcount"), m_config.lockLimit},
                       {QStringLiteral("failures"), m_failures}};
}

// An empty id removes the entry instead of storing an empty one, and a known uid has its id
// replaced.
void DevicePasswords::setExchangedId(const QString &uid, const QString &id)
{
    if (id.isEmpty())
        m_config.p2pExchange.remove(uid);
    else
        m_config.p2pExchange.insert(uid, id);
}
