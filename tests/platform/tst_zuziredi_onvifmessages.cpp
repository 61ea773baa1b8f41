/*
 * Loads the outlines into hash tables, plays one long session against a single devsim camera and
 * judges the requests only at its end. While the session runs, collect moves the camera's log into
 * m_requests, clearing it there, so m_requests is the one full record. checkRequest then compares
 * each logged envelope with the outline found by its body element's qualified name. A table-driven
 * test runs before the session and feeds checkRequest a handwritten request with one change at a
 * time, to show that the comparison notices it. The session's steps depend on their order, above
 * all the fault set before the reboot and the stop before the final count.
 */
#include "onvifmessagefixture.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <zuziredi.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>

// Every SOAP request the ONVIF library sends, as devsim's camera received
// it, against a hand-written outline of that ONVIF message
// (fixtures/onvif/): the SOAP 1.2 envelope, the body's element in its
// service's namespace with the child elements and attributes ONVIF defines,
// and the header ONVIF asks for (a WS-Security UsernameToken with a password
// digest; WS-Addressing as well for the event service). The library is
// driven through what an operator's client does with a camera: login, the
// parameter pages read and written, live streams, a snapshot, PTZ, focus
// and presets, motion events, factory default and reboot. A request that
// has no outline fails, and so does an outline that no request used.

using onvifmessage::Element;

namespace {

const char kPassword[] = "Devsim-0nvif!";
// Used in two ways: checkRequest expects this namespace, and one row of the mistakes table
// replaces it to build a SOAP 1.1 envelope.
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kAddressing = QStringLiteral("http://www.w3.org/2005/08/addressing");

QString fixtureFolder()
{
    // With the variable unset the path starts at the root directory, and load then reports that it
    // found no outlines there.
    return qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/platform/fixtures/onvif");
}

// The outlines of the folder: the request bodies by their element's
// qualified name, the headers by their file's name ("header-<kind>").
struct Fixtures
{
    // The key has the form {namespace}name, so elements with the same name in two services stay
    // apart.
    QHash<QString, Element> bodies;
    // Has the same keys as bodies and serves only to name the files of unused outlines.
    QHash<QString, QString> bodyFiles;
    QHash<QString, Element> headers;
    QString error;

    // Returns false with error set at the first file that cannot be used, so the caller can print
    // the reason.
    bool load()
    {
        // Sorted by name, so that of two files with the same root element it is always the later
        // name that is reported.
        const QFileInfoList files = QDir(fixtureFolder()).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            Element root;
            if (!onvifmessage::load(file.absoluteFilePath(), &root, &error))
                return false;
            if (file.baseName().startsWith(QLatin1String("header-"))) {
                // "header-" has seven characters, so header-x.xml is stored as "x". An outline's
                // header mark refers to that name.
                headers.insert(file.baseName().mid(7), root);
            } else {
                // An insert would silently replace the first outline, and its file would drop out
                // of the check for unused ones.
                if (bodies.contains(root.qualified())) {
                    error = file.fileName() + QStringLiteral(": a second outline of ") + root.qualified();
                    return false;
                }
                bodies.insert(root.qualified(), root);
                bodyFiles.insert(root.qualified(), file.fileName());
            }
        }
        // An empty or wrong folder counts as an error here, so the reason is given before any
        // camera is started.
        if (bodies.isEmpty())
            error = QStringLiteral("no outlines in ") + fixtureFolder();
        return !bodies.isEmpty();
    }
};

// What of a request's envelope differs from the outlines; the qualified name
// of its body's element goes to operation.
QStringList checkRequest(const Fixtures &fixtures, const QByteArray &body, bool authenticated, QString *operation)
{
    Element envelope;
    QString error;
    if (!onvifmessage::parse(body, &envelope, &error))
        return {QStringLiteral("not XML: ") + error};
    if (!envelope.is(kSoap12, QStringLiteral("Envelope")))
        return {envelope.qualified() + QStringLiteral(" is not a SOAP 1.2 envelope")};
    // Both pointers lead into envelope.children, so envelope must not change while they are in
    // use.
    const Element *header = nullptr;
    const Element *soapBody = nullptr;
    // Accepts one optional Header, then one Body. A Header after the Body, a second one of either,
    // or another element ends the check as "out of place".
    for (const Element &child : envelope.children) {
        if (child.is(kSoap12, QStringLiteral("Header")) && !header && !soapBody)
            header = &child;
        else if (child.is(kSoap12, QStringLiteral("Body")) && !soapBody)
            soapBody = &child;
        else
            return {QStringLiteral("envelope: ") + child.qualified() + QStringLiteral(" out of place")};
    }
    if (!soapBody || soapBody->children.size() != 1)
        return {QStringLiteral("the body holds no single element")};
    // The operation is written only from here on. The earlier returns leave the caller's string as
    // it was.
    const Element &request = soapBody->children.first();
    *operation = request.qualified();
    if (!fixtures.bodies.contains(request.qualified()))
        return {QStringLiteral("no outline of ") + request.qualified()};
    // value() returns a temporary, which the const reference keeps alive to the end of the
    // function.
    const Element &outline = fixtures.bodies.value(request.qualified());
    QStringList mismatches = onvifmessage::compare(outline, request);
    // The mark is either "none" or the name of a header outline, and it decides which of the
    // branches below applies.
    const QString kind = outline.mark("header");
    // An empty Header element is accepted here, but one with content is not. Credentials count as
    // a mismatch even if the camera took them by other means than the header.
    if (kind == QLatin1String("none")) {
        if (header && !header->children.isEmpty())
            mismatches << QStringLiteral("a header where none belongs: ") + header->children.first().qualified();
        if (authenticated)
            mismatches << QStringLiteral("authenticated where ONVIF asks for no credentials");
    } else if (!fixtures.headers.contains(kind)) {
        // A mark that names no loaded header outline fails, so a misspelt one cannot switch the
        // header check off.
        mismatches << QStringLiteral("no header outline \"%1\"").arg(kind);
    } else if (!header) {
        mismatches << QStringLiteral("no header");
    } else {
        for (const QString &m : onvifmessage::compare(fixtures.headers.value(kind), *header))
            mismatches << QStringLiteral("header") + m;
        // The outline judges only the form of the header. Whether the credentials were right is
        // the camera's verdict, passed in by the caller.
        if (!authenticated)
            mismatches << QStringLiteral("the camera did not take its credentials");
        // The WS-Addressing action names the operation.
        const QString action = outline.mark("action");
        // Compares the text of an Action field that is present. An absent one is not reported here
        // but left to the header comparison above.
        for (const Element &field : header->children) {
            if (!action.isEmpty() && field.is(kAddressing, QStringLiteral("Action")) && field.text != action)
                mismatches << QStringLiteral("header action \"%1\"").arg(field.text);
        }
    }
    return mismatches;
}

struct Statuses
{
    QMutex lock;
    QList<int> codes;
    void add(int code)
    {
        QMutexLocker guard(&lock);
        codes << code;
    }
    // Counting tells a first login from a later one: the session test waits for one logged-in code
    // at the start and for two after the reboot.
    int count(int code)
    {
        QMutexLocker guard(&lock);
        return codes.count(code);
    }
};

void onStatus(int32_t code, void *user)
{
    // Serves the connection and the previews alike, since both pass a Statuses as their user
    // pointer.
    static_cast<Statuses *>(user)->add(code);
}

// The frames are not looked at. The test learns of the first one from the preview's status
// callback.
void onFrame(const void *, uint32_t, void *) {}

// The records of the queried pages are dropped, as only the requests sent for them matter.
void onRecord(const void *, void *) {}

} // namespace

class tst_ZuziRediOnvifMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void outlinesCatchMistakes_data();
    void outlinesCatchMistakes();
    void everyRequestMatchesItsOutline();

private:
    // The requests devsim logged since the last call, added to m_requests.
    void collect();
    // Fetches new entries first and then searches all since the start, so a request from an
    // earlier step also counts. The name is the plain one, such as "Renew", without the namespace
    // that checkRequest reports.
    bool logged(const QString &operation)
    {
        collect();
        for (const QJsonValue &request : qAsConst(m_requests)) {
            if (request.toObject().value("operation").toString() == operation)
                return true;
        }
        return false;
    }
    // Every poll is a control call to devsim. The entries fetched on the way stay in m_requests
    // and are judged at the end.
    bool waitForLogged(const QString &operation)
    {
        return QTest::qWaitFor([&] { return logged(operation); }, TestTimeScale::ms(30000));
    }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Fixtures m_fixtures;
    // Only grows; the session test walks through all of it once at its end.
    QJsonArray m_requests;
};

void tst_ZuziRediOnvifMessages::initTestCase()
{
    // Comes before the camera is started, so a broken outline ends the run early with its own
    // message. Both tests share these outlines.
    QVERIFY2(m_fixtures.load(), qPrintable(m_fixtures.error));
    QVERIFY(m_dir.isValid());
    QFile ini(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QString("probe_target=127.0.0.1\nconnect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=200\nevent_pull_s=1\n")
                      .arg(TestTimeScale::ms(5000))
                      .arg(TestTimeScale::ms(10000))
                      .toUtf8());
    ini.close();
    // In place before KTOnvifInit, with the file already closed and its text written out.
    qputenv("ZELVO_ZUZIREDI_INI", m_dir.filePath("ZUZiredi.ini").toLocal8Bit());
    KTOnvifInit();

    const QJsonObject media{{"main", QJsonObject{{"width", 320}, {"height", 180}, {"bitrate", 300000}}},
                            {"sub", QJsonObject{{"width", 160}, {"height", 90}, {"bitrate", 100000}}},
                            {"fps", 10},
                            {"loop_seconds", 2}};
    // On-screen texts and firmware upgrade are switched on because the session requires both
    // services to be reported. The short reboot time keeps the wait for the second login small.
    const QJsonObject cam{{"id", "cam"},
                          {"vendor", "onvif"},
                          {"class", "ipc"},
                          {"channels", 1},
                          {"media", media},
                          {"onvif", QJsonObject{{"reboot_ms", 500}, {"osd", true}, {"firmware_upgrade", true}}},
                          {"users", QJsonArray{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam}}}, TestTimeScale::ms(120000)),
             qPrintable(m_devsim.errorText()));
}

void tst_ZuziRediOnvifMessages::cleanupTestCase()
{
    // The library is released while the camera still runs, so that its last exchanges can be
    // answered.
    KTOnvifRelease();
    m_devsim.stop();
}

void tst_ZuziRediOnvifMessages::collect()
{
    // Clearing means that devsim hands out each request once. A reply that was not appended here
    // would be lost to the final check.
    const QJsonArray more = m_devsim.control({{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}})
                                    .value("requests")
                                    .toArray();
    for (const QJsonValue &request : more)
        m_requests.append(request);
}

// The outlines hold against mistakes a SOAP declaration can make: each row
// changes a request that matches its outline in one way.
void tst_ZuziRediOnvifMessages::outlinesCatchMistakes_data()
{
    // In each row the text in from is replaced by to, and mismatch is a piece of the message that
    // must come out. An empty mismatch means that the request must pass.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("mismatch");
    QTest::newRow("as sent") << QString() << QString() << QString();
    QTest::newRow("SOAP 1.1 envelope") << kSoap12 << QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/")
                                       << QStringLiteral("not a SOAP 1.2 envelope");
    // The name and the attributes stay as they were; only the namespace is wrong, and that alone
    // has to be noticed.
    QTest::newRow("velocity in the PTZ namespace")
        << QStringLiteral("<tt:PanTilt x=\"0.5\" y=\"0\"/>")
        << QStringLiteral("<tptz:PanTilt x=\"0.5\" y=\"0\"/>") << QStringLiteral("PanTilt not expected");
    QTest::newRow("no y") << QStringLiteral("x=\"0.5\" y=\"0\"") << QStringLiteral("x=\"0.5\"")
                          << QStringLiteral("attribute {}y missing");
    QTest::newRow("speed as elements")
        << QStringLiteral("<tt:PanTilt x=\"0.5\" y=\"0\"/>")
        << QStringLiteral("<tt:PanTilt><tt:x>0.5</tt:x><tt:y>0</tt:y></tt:PanTilt>") << QStringLiteral("missing");
    // The order of the children counts. With Velocity in front, ProfileToken is reported missing
    // although it follows right after.
    QTest::newRow("profile after velocity")
        << QStringLiteral("<tptz:ProfileToken>ch0_main</tptz:ProfileToken><tptz:Velocity><tt:PanTilt x=\"0.5\" y=\"0\"/></tptz:Velocity>")
        << QStringLiteral("<tptz:Velocity><tt:PanTilt x=\"0.5\" y=\"0\"/></tptz:Velocity><tptz:ProfileToken>ch0_main</tptz:ProfileToken>")
        << QStringLiteral("ProfileToken missing");
    // An empty to removes the element altogether.
    QTest::newRow("no profile") << QStringLiteral("<tptz:ProfileToken>ch0_main</tptz:ProfileToken>") << QString()
                                << QStringLiteral("ProfileToken missing");
    QTest::newRow("speed out of -1..1") << QStringLiteral("x=\"0.5\"") << QStringLiteral("x=\"50\"")
                                        << QStringLiteral("attribute x is \"50\"");
    // Replaces the start and the end tag together, so the XML stays well formed. Outlines are
    // looked up by qualified name, so the lookup itself fails.
    QTest::newRow("element of another service") << QStringLiteral("tptz:ContinuousMove")
                                                << QStringLiteral("timg:ContinuousMove") << QStringLiteral("no outline");
    // The text must equal the one in the request character for character, or the test stops
    // because it cannot find what to replace.
    QTest::newRow("no nonce")
        << QStringLiteral("<wsse:Nonce EncodingType=\"http://docs.oasis-open.org/wss/2004/01/"
                          "oasis-200401-wss-soap-message-security-1.0#Base64Binary\">***</wsse:Nonce>")
        << QString() << QStringLiteral("Nonce missing");
    // Changes the namespace declaration, which moves every element with the wsse prefix at once.
    // The header therefore no longer has the expected Security element.
    QTest::newRow("older WS-Security") << QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd")
                                       << QStringLiteral("http://schemas.xmlsoap.org/ws/2002/07/secext")
                                       << QStringLiteral("Security missing");
    // Only the end of the Type attribute's URI changes; the element and its masked text stay the
    // same.
    QTest::newRow("plain text password")
        << QStringLiteral("#PasswordDigest") << QStringLiteral("#PasswordText") << QStringLiteral("attribute Type");
}

void tst_ZuziRediOnvifMessages::outlinesCatchMistakes()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, mismatch);
    // A request that passes unchanged, as the first row demands. It declares the timg prefix
    // without using it, so the row that moves the operation to another service still yields valid
    // XML.
    QString request = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
        " xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\""
        " xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\""
        " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
        " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\">"
        "<SOAP-ENV:Header><wsse:Security SOAP-ENV:mustUnderstand=\"true\"><wsse:UsernameToken wsu:Id=\"User\">"
        "<wsse:Username>admin</wsse:Username>"
        "<wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">***</wsse:Password>"
        "<wsse:Nonce EncodingType=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary\">***</wsse:Nonce>"
        "<wsu:Created>2026-03-01T10:00:00Z</wsu:Created></wsse:UsernameToken></wsse:Security></SOAP-ENV:Header>"
        "<SOAP-ENV:Body><tptz:ContinuousMove><tptz:ProfileToken>ch0_main</tptz:ProfileToken>"
        "<tptz:Velocity><tt:PanTilt x=\"0.5\" y=\"0\"/></tptz:Velocity></tptz:ContinuousMove></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>");
    if (!from.isEmpty()) {
        // Without this check a text that no longer occurs would replace nothing, and the row would
        // test the unchanged request.
        QVERIFY(request.contains(from));
        request.replace(from, to);
    }
    QString operation;
    // Passes true for the camera's verdict, so a mismatch can come only from the envelope.
    const QStringList mismatches = checkRequest(m_fixtures, request.toUtf8(), true, &operation);
    if (mismatch.isEmpty()) {
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
        QCOMPARE(operation, QStringLiteral("{http://www.onvif.org/ver20/ptz/wsdl}ContinuousMove"));
    } else {
        // Looks for the expected piece in all the messages joined, because one change may cause
        // several.
        QVERIFY2(mismatches.join(QLatin1Char('\n')).contains(mismatch), qPrintable(mismatches.join(QLatin1Char('\n'))));
    }
}

void tst_ZuziRediOnvifMessages::everyRequestMatchesItsOutline()
{
    Statuses statuses;
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = m_devsim.httpPort("cam");
    info.user = "admin";
    info.password = kPassword;
    info.userData = &statuses;
    info.statusEnabled = 1;
    info.statusCallback = onStatus;
    uint64_t handle = KTOnvifConnectionStart(&info);
    QVERIFY(handle != 0);
    // Exactly one login so far; the same counter has to reach two after the reboot.
    QVERIFY(QTest::qWaitFor([&] { return statuses.count(KTONVIF_STATUS_LOGGED_IN) == 1; }, TestTimeScale::ms(30000)));
    // The events are followed once the login is done.
    QVERIFY(waitForLogged(QStringLiteral("PullMessages")));
    onvif_services services{};
    QVERIFY(KTOnvifGetServices(handle, &services));
    QVERIFY(services.osd && services.firmwareUpgrade);

    // The parameter pages read.
    for (const int id : {KTONVIF_PARAM_BASE, KTONVIF_PARAM_LIVE, KTONVIF_PARAM_UPGRADE}) {
        // Both callbacks are set for every id, so that one loop can serve all three pages.
        onvif_query_request query{};
        query.paramId = id;
        query.baseCallback = onRecord;
        query.liveCallback = onRecord;
        QVERIFY2(KTOnvifQueryParam(handle, &query) == 1, qPrintable(QString::number(id)));
    }
    onvif_network_param network{};
    onvif_general_param general{};
    // Each page pairs its id with the structure it fills, and outputSize must be the size of that
    // same structure. The network page read here is the base of the write further down.
    for (const QPair<int, void *> &page : {qMakePair(int(KTONVIF_PARAM_NETWORK), static_cast<void *>(&network)),
                                           qMakePair(int(KTONVIF_PARAM_GENERAL), static_cast<void *>(&general))}) {
        onvif_query_request query{};
        query.paramId = page.first;
        query.result = page.second;
        query.outputSize = page.first == KTONVIF_PARAM_NETWORK ? int64_t(sizeof network) : int64_t(sizeof general);
        QVERIFY2(KTOnvifQueryParamEx(handle, &query) == 1, qPrintable(QString::number(page.first)));
    }

    // ... and written: the on-screen texts moved, fixed addresses.
    onvif_live_param live{};
    // The structure carries its own size, which is set before it is handed over.
    live.size = sizeof live;
    live.chnNamePosX = 70;
    live.chnNamePosY = 58;
    live.dateTimePosX = 422;
    live.dateTimePosY = 58;
    std::strcpy(live.chnName, "Gate");
    live.showChnNameFlag = 1;
    live.showDateTimeFlag = 1;
    onvif_set_request set{};
    set.paramId = KTONVIF_PARAM_LIVE;
    set.live = &live;
    QCOMPARE(KTOnvifSetParam(handle, &set), 1);
    const uint8_t ip[4] = {192, 0, 2, 77}, mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 0, 2, 254},
                  dns[4] = {198, 51, 100, 8};
    // Overwrites only the addresses and the mode of the page read above; its other fields go back
    // as the camera gave them.
    std::memcpy(network.ipAddr, ip, 4);
    std::memcpy(network.netMask, mask, 4);
    std::memcpy(network.gateWay, gateway, 4);
    std::memcpy(network.dns1, dns, 4);
    network.networkMode = 2;
    network.enableDhcp = 0;
    // Starts from an empty request, so the live pointer of the write before does not stay in it.
    set = onvif_set_request{};
    set.paramId = KTONVIF_PARAM_NETWORK;
    set.network = &network;
    QCOMPARE(KTOnvifSetParam(handle, &set), 1);

    // Both streams of the channel until their first frame.
    for (const uint8_t stream : {uint8_t(0), uint8_t(1)}) {
        // A fresh counter for each stream, so the first frame of one cannot pass for the other's.
        // The preview is stopped before this object goes out of scope at the end of the round.
        Statuses previewStatuses;
        onvif_preview_info preview{};
        preview.channel = 0;
        preview.streamType = stream;
        preview.frameCallback = onFrame;
        preview.statusCallback = onStatus;
        preview.user = &previewStatuses;
        const int32_t id = KTOnvifStartPreview(handle, &preview);
        QVERIFY(id > 0);
        QVERIFY(QTest::qWaitFor([&] { return previewStatuses.count(KTONVIF_PREVIEW_FIRST_FRAME) > 0; },
                                TestTimeScale::ms(30000)));
        KTOnvifStopPreview(handle, id);
    }

    // A device snapshot.
    onvif_capture_info capture{};
    const QByteArray picture = m_dir.filePath("snapshot.jpg").toLocal8Bit();
    // Copies at most one byte less than the field holds, and the zeroed structure supplies the
    // terminator. A longer path would be cut, and the wait for the file below would time out.
    std::strncpy(capture.fileName, picture.constData(), sizeof capture.fileName - 1);
    capture.format = 8;
    // A positive result only says that the capture was started. The picture counts as done once
    // its file has content, and a new QFileInfo in each poll avoids a remembered size.
    QVERIFY(KTOnvifAsyncCapture(handle, &capture) > 0);
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(QString::fromLocal8Bit(picture)).size() > 0; },
                            TestTimeScale::ms(30000)));

    // PTZ: a move and its stop, zoom, focus and its stop, a preset set,
    // called and cleared.
    const struct
    {
        int command;
        // Has two meanings: for moves, zoom and focus 0 starts and 1 stops, while for the preset
        // commands it is the preset's number, here 4. Each start stands before its stop, and the
        // preset is set before it is called and cleared.
        int stopOrPreset;
    } ptz[] = {{KTONVIF_PTZ_UP_LEFT, 0},    {KTONVIF_PTZ_UP_LEFT, 1},   {KTONVIF_PTZ_ZOOM_IN, 0},
               {KTONVIF_PTZ_ZOOM_IN, 1},    {KTONVIF_PTZ_FOCUS_NEAR, 0}, {KTONVIF_PTZ_FOCUS_NEAR, 1},
               {KTONVIF_PTZ_PRESET_SET, 4}, {KTONVIF_PTZ_PRESET_CALL, 4}, {KTONVIF_PTZ_PRESET_CLEAR, 4}};
    for (const auto &step : ptz) {
        onvif_ptz_param param{};
        param.stopOrPreset = step.stopOrPreset;
        param.speed = 5;
        QVERIFY2(KTOnvifPTZControl(handle, step.command, &param) != 0,
                 qPrintable(QStringLiteral("%1 %2").arg(step.command).arg(step.stopOrPreset)));
    }

    // A pull point is renewed at half its life.
    QVERIFY(QTest::qWaitFor([&] { return logged(QStringLiteral("Renew")); }, TestTimeScale::ms(90000)));

    // Factory default (kept settings), then a reboot: the camera comes back
    // and the connection logs in again, through GetServices where
    // GetCapabilities is refused.
    QVERIFY(m_devsim
                .control({{"cmd", "onvif-fail"},
                          {"device", "cam"},
                          {"operation", "GetCapabilities"},
                          {"fault", "ter:ActionNotSupported"}})
                .value("ok")
                .toBool(true));
    // The reboot comes last because it breaks the connection that the factory default is sent
    // over.
    for (const int id : {KTONVIF_PARAM_RESTORE, KTONVIF_PARAM_REBOOT}) {
        set = onvif_set_request{};
        set.paramId = id;
        QVERIFY2(KTOnvifSetParam(handle, &set) == 1, qPrintable(QString::number(id)));
    }
    // Two counts the login at the start as well, so this waits for one more on the same handle,
    // without a new start call.
    QVERIFY(QTest::qWaitFor([&] { return statuses.count(KTONVIF_STATUS_LOGGED_IN) == 2; }, TestTimeScale::ms(60000)));
    QVERIFY(logged(QStringLiteral("GetServices")));
    // The stop gives the pull point back.
    KTOnvifConnectionStop(&handle);
    collect();
    // Looks without waiting, so the request must already have reached the camera when the stop
    // returned.
    QVERIFY(logged(QStringLiteral("Unsubscribe")));

    // Holds qualified names from checkRequest, the same form as the keys of the outlines, so the
    // two can be compared at the end.
    QSet<QString> sent;
    QStringList failures;
    int snapshots = 0;
    for (const QJsonValue &value : qAsConst(m_requests)) {
        const QJsonObject request = value.toObject();
        const QString name = request.value("operation").toString();
        // The snapshot is a plain HTTP GET: the first one draws the camera's
        // digest challenge.
        if (name == QLatin1String("snapshot")) {
            // Only a GET with accepted credentials counts. The challenged one adds 0 and its
            // repetition adds 1, which gives the single snapshot expected below.
            snapshots += request.value("authenticated").toBool() ? 1 : 0;
            if (!request.value("body").toString().isEmpty())
                failures << QStringLiteral("snapshot with a body");
            continue;
        }
        QString operation;
        // A body that cannot be read leaves operation empty. That matches no outline, so it cannot
        // hide an unused one, and its mismatch is still listed.
        const QStringList mismatches = checkRequest(m_fixtures, request.value("body").toString().toUtf8(),
                                                    request.value("authenticated").toBool(), &operation);
        sent.insert(operation);
        for (const QString &mismatch : mismatches)
            failures << QStringLiteral("%1 %2: %3").arg(request.value("path").toString(), name, mismatch);
    }
    // A request that is sent over and over, such as the event pull, would repeat the same message
    // each time.
    failures.removeDuplicates();
    QCOMPARE(snapshots, 1);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QStringList unused;
    // The reverse check: an outline whose operation was not sent is a failure too, so the session
    // must be extended whenever an outline is added.
    for (auto it = m_fixtures.bodies.cbegin(); it != m_fixtures.bodies.cend(); ++it) {
        if (!sent.contains(it.key()))
            unused << m_fixtures.bodyFiles.value(it.key());
    }
    // A QHash has no fixed order, so sorting keeps the message the same from run to run.
    unused.sort();
    QVERIFY2(unused.isEmpty(), qPrintable(QStringLiteral("outlines no request used: ") + unused.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_ZuziRediOnvifMessages)
#include "tst_zuziredi_onvifmessages.moc"
