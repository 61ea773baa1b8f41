// devsim's ONVIF camera beyond the device and media basics, met with
// hand-written SOAP requests: PTZ moves, presets and focus with the PTZ log,
// OSDs, the capabilities the configuration switches, the firmware upgrade
// address and the upload there behind an administrator's HTTP digest,
// pull-point event subscriptions with motion, and snapshots behind HTTP
// authentication.
#include "httpconnection.h"
#include "onviftestmessages.h"

#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Notification
{
    QString topic;
    QString utcTime;
    QString operation; // PropertyOperation
    QHash<QString, QString> items; // SimpleItem Name -> Value, source and data alike
};

QList<Notification> notificationsOf(const QByteArray &xml)
{
    QList<Notification> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("NotificationMessage")) {
            found.append(Notification());
        } else if (!found.isEmpty() && reader.name() == QLatin1String("Topic")) {
            found.last().topic = reader.readElementText().trimmed();
        } else if (!found.isEmpty() && reader.name() == QLatin1String("Message")
                   && reader.namespaceUri() == QLatin1String("http://www.onvif.org/ver10/schema")) {
            found.last().utcTime = reader.attributes().value(QLatin1String("UtcTime")).toString();
            found.last().operation = reader.attributes().value(QLatin1String("PropertyOperation")).toString();
        } else if (!found.isEmpty() && reader.name() == QLatin1String("SimpleItem")) {
            found.last().items.insert(reader.attributes().value(QLatin1String("Name")).toString(),
                                      reader.attributes().value(QLatin1String("Value")).toString());
        }
    }
    return found;
}

// The attribute of the first element with that local name and namespace.
QString attributeOf(const QByteArray &xml, const QString &element, const QString &ns, const QString &attribute)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == element && reader.namespaceUri() == ns)
            return reader.attributes().value(attribute).toString();
    }
    return QString();
}

QString pullBody(const QString &timeout, int limit)
{
    return QStringLiteral("<tev:PullMessages><tev:Timeout>%1</tev:Timeout><tev:MessageLimit>%2</tev:MessageLimit>"
                          "</tev:PullMessages>")
        .arg(timeout)
        .arg(limit);
}

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

const char kMediaNs[] = "http://www.onvif.org/ver10/media/wsdl";

} // namespace

class tst_OnvifDevsimServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readOperationsAnswer_data();
    void readOperationsAnswer();
    void ptzRequestsAreLogged_data();
    void ptzRequestsAreLogged();
    void presetsRoundTrip();
    void osdRoundTrip();
    void osdChangesRefused_data();
    void osdChangesRefused();
    void capabilitiesFollowConfiguration_data();
    void capabilitiesFollowConfiguration();
    void firmwareUpgradeAddress();
    void firmwareUploadTakesAdminDigest_data();
    void firmwareUploadTakesAdminDigest();
    void motionReachesPullPoint();
    void synchronizationPointTellsState();
    void pullWaitsForItsTimeout();
    void heldPullBlocksNothing();
    void subscriptionEnds_data();
    void subscriptionEnds();
    void refusedEventRequests_data();
    void refusedEventRequests();
    void scriptedPullFailures_data();
    void scriptedPullFailures();
    void snapshotNeedsHttpAuthentication_data();
    void snapshotNeedsHttpAuthentication();

private:
    HttpConnection::Reply post(const QString &device, const QByteArray &path, const QByteArray &body);
    HttpConnection::Reply signedPost(const QString &device, const QByteArray &path, const QString &body,
                                     const Token &token = Token(), const QString &extraHeader = QString());
    QJsonArray ptzLog(const QString &device, bool clear = false);
    bool setMotion(const QString &device, int channel, bool on);
    // A new pull point's address (its path), empty when refused.
    QByteArray subscribe(const QString &device, const QString &initialTermination = QString());
    QString osdsOf(const QString &source);

    DevsimProcess m_devsim;
};

void tst_OnvifDevsimServices::initTestCase()
{
    const QJsonArray users{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}},
                           QJsonObject{{"name", "op"}, {"password", kPassword}, {"level", "operator"}},
                           QJsonObject{{"name", "viewer"}, {"password", kPassword}, {"level", "user"}}};
    const QJsonObject cam{{"id", "cam"},   {"vendor", "onvif"}, {"class", "ipc"},
                          {"channels", 2}, {"users", users}};
    const QJsonObject plain{{"id", "plain"}, {"vendor", "onvif"}, {"class", "ipc"}, {"users", users},
                            {"onvif", QJsonObject{{"osd", false}, {"firmware_upgrade", false}}}};
    const QJsonObject rcam{{"id", "rcam"}, {"vendor", "onvif"}, {"class", "ipc"}, {"users", users},
                           {"onvif", QJsonObject{{"reboot_ms", 200}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam, plain, rcam}}}), qPrintable(m_devsim.errorText()));
}

void tst_OnvifDevsimServices::cleanupTestCase()
{
    m_devsim.stop();
}

HttpConnection::Reply tst_OnvifDevsimServices::post(const QString &device, const QByteArray &path, const QByteArray &body)
{
    HttpConnection connection;
    if (!connection.open(m_devsim.httpPort(device), false, TestTimeScale::ms(10000)))
        return {};
    connection.sendRaw(soapPost(path, body));
    return connection.readReply(TestTimeScale::ms(30000));
}

HttpConnection::Reply tst_OnvifDevsimServices::signedPost(const QString &device, const QByteArray &path,
                                                          const QString &body, const Token &token,
                                                          const QString &extraHeader)
{
    return post(device, path, request(body, security(token) + extraHeader));
}

QJsonArray tst_OnvifDevsimServices::ptzLog(const QString &device, bool clear)
{
    return m_devsim.control(QJsonObject{{"cmd", "ptz_log"}, {"device", device}, {"clear", clear}})
        .value("commands")
        .toArray();
}

bool tst_OnvifDevsimServices::setMotion(const QString &device, int channel, bool on)
{
    return m_devsim.control(QJsonObject{{"cmd", "channel"}, {"device", device}, {"channel", channel}, {"motion", on}})
        .value("ok")
        .toBool();
}

QByteArray tst_OnvifDevsimServices::subscribe(const QString &device, const QString &initialTermination)
{
    const QString body = initialTermination.isEmpty()
        ? QStringLiteral("<tev:CreatePullPointSubscription/>")
        : QStringLiteral("<tev:CreatePullPointSubscription><tev:InitialTerminationTime>%1</tev:InitialTerminationTime>"
                         "</tev:CreatePullPointSubscription>")
              .arg(initialTermination);
    const HttpConnection::Reply reply = signedPost(device, "/onvif/event_service", body);
    const QString address = valueOf(reply.body, "Address");
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(m_devsim.httpPort(device));
    if (reply.status != 200 || !address.startsWith(base))
        return {};
    return address.mid(base.size() - 1).toLatin1();
}

QString tst_OnvifDevsimServices::osdsOf(const QString &source)
{
    return QString::fromUtf8(signedPost("cam", "/onvif/media_service",
                                        QStringLiteral("<trt:GetOSDs><trt:ConfigurationToken>%1</trt:ConfigurationToken>"
                                                       "</trt:GetOSDs>")
                                            .arg(source))
                                 .body);
}

void tst_OnvifDevsimServices::readOperationsAnswer_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("answer"); // the body's first element
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("element"); // an element the answer must hold
    const QString ptz = "http://www.onvif.org/ver20/ptz/wsdl";
    const QString imaging = "http://www.onvif.org/ver20/imaging/wsdl";
    const QString events = "http://www.onvif.org/ver10/events/wsdl";
    QTest::newRow("PTZ nodes") << QByteArray("/onvif/ptz_service") << "<tptz:GetNodes/>" << "GetNodesResponse" << ptz
                               << "MaximumNumberOfPresets";
    QTest::newRow("PTZ node") << QByteArray("/onvif/ptz_service")
                              << "<tptz:GetNode><tptz:NodeToken>ptznode</tptz:NodeToken></tptz:GetNode>"
                              << "GetNodeResponse" << ptz << "ContinuousPanTiltVelocitySpace";
    QTest::newRow("PTZ configurations") << QByteArray("/onvif/ptz_service") << "<tptz:GetConfigurations/>"
                                        << "GetConfigurationsResponse" << ptz << "NodeToken";
    QTest::newRow("PTZ capabilities") << QByteArray("/onvif/ptz_service") << "<tptz:GetServiceCapabilities/>"
                                      << "GetServiceCapabilitiesResponse" << ptz << "Capabilities";
    QTest::newRow("imaging settings")
        << QByteArray("/onvif/imaging_service")
        << "<timg:GetImagingSettings><timg:VideoSourceToken>source1</timg:VideoSourceToken></timg:GetImagingSettings>"
        << "GetImagingSettingsResponse" << imaging << "AutoFocusMode";
    QTest::newRow("focus options")
        << QByteArray("/onvif/imaging_service")
        << "<timg:GetMoveOptions><timg:VideoSourceToken>source2</timg:VideoSourceToken></timg:GetMoveOptions>"
        << "GetMoveOptionsResponse" << imaging << "Continuous";
    QTest::newRow("focus status")
        << QByteArray("/onvif/imaging_service")
        << "<timg:GetStatus><timg:VideoSourceToken>source2</timg:VideoSourceToken></timg:GetStatus>"
        << "GetStatusResponse" << imaging << "MoveStatus";
    QTest::newRow("event properties") << QByteArray("/onvif/event_service") << "<tev:GetEventProperties/>"
                                      << "GetEventPropertiesResponse" << events << "MotionAlarm";
    QTest::newRow("events capabilities") << QByteArray("/onvif/event_service") << "<tev:GetServiceCapabilities/>"
                                         << "GetServiceCapabilitiesResponse" << events << "Capabilities";
    QTest::newRow("profiles name their PTZ") << QByteArray("/onvif/media_service") << "<trt:GetProfiles/>"
                                             << "GetProfilesResponse" << kMediaNs << "PTZConfiguration";
    QTest::newRow("one OSD") << QByteArray("/onvif/media_service")
                             << "<trt:GetOSD><trt:OSDToken>osd2_time</trt:OSDToken></trt:GetOSD>" << "GetOSDResponse"
                             << kMediaNs << "DateFormat";
}

void tst_OnvifDevsimServices::readOperationsAnswer()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, body);
    QFETCH(QString, answer);
    QFETCH(QString, ns);
    QFETCH(QString, element);
    const HttpConnection::Reply reply = signedPost("cam", path, body);
    QCOMPARE(reply.status, 200);
    // The whole answer is well-formed, every prefix declared.
    QXmlStreamReader reader(reply.body);
    QString first;
    QStringList elements;
    bool inBody = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (inBody && first.isEmpty())
            first = reader.namespaceUri() + QLatin1Char(' ') + reader.name();
        inBody = inBody || reader.name() == QLatin1String("Body");
        elements.append(reader.name().toString());
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(first, ns + QLatin1Char(' ') + answer);
    QVERIFY2(elements.contains(element), qPrintable(elements.join(' ')));
}

void tst_OnvifDevsimServices::ptzRequestsAreLogged_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("subcode"); // empty: accepted
    QTest::addColumn<QJsonObject>("logged");
    const QByteArray ptz = "/onvif/ptz_service";
    const QByteArray imaging = "/onvif/imaging_service";
    const QString move = "<tptz:ContinuousMove><tptz:ProfileToken>%1</tptz:ProfileToken><tptz:Velocity>%2</tptz:Velocity>"
                         "</tptz:ContinuousMove>";
    QTest::newRow("tilt up") << ptz << move.arg("ch1_main", "<tt:PanTilt x=\"0\" y=\"0.5\"/>") << ""
                             << QJsonObject{{"service", "ptz"}, {"operation", "ContinuousMove"}, {"profile", "ch1_main"},
                                            {"channel", 1}, {"pan", 0}, {"tilt", 0.5}, {"zoom", 0}, {"preset", ""}};
    QTest::newRow("zoom in on a sub profile")
        << ptz << move.arg("ch2_sub", "<tt:Zoom x=\"0.25\"/>") << ""
        << QJsonObject{{"operation", "ContinuousMove"}, {"profile", "ch2_sub"}, {"channel", 2}, {"pan", 0}, {"tilt", 0},
                       {"zoom", 0.25}};
    QTest::newRow("stop pan and tilt only")
        << ptz
        << "<tptz:Stop><tptz:ProfileToken>ch1_main</tptz:ProfileToken><tptz:PanTilt>true</tptz:PanTilt>"
           "<tptz:Zoom>false</tptz:Zoom></tptz:Stop>"
        << "" << QJsonObject{{"operation", "Stop"}, {"profile", "ch1_main"}, {"stop_pan_tilt", true}, {"stop_zoom", false}};
    QTest::newRow("stop without flags stops both")
        << ptz << "<tptz:Stop><tptz:ProfileToken>ch1_sub</tptz:ProfileToken></tptz:Stop>" << ""
        << QJsonObject{{"operation", "Stop"}, {"stop_pan_tilt", true}, {"stop_zoom", true}};
    QTest::newRow("focus near")
        << imaging
        << "<timg:Move><timg:VideoSourceToken>source1</timg:VideoSourceToken><timg:Focus><tt:Continuous>"
           "<tt:Speed>-0.4</tt:Speed></tt:Continuous></timg:Focus></timg:Move>"
        << "" << QJsonObject{{"service", "imaging"}, {"operation", "Move"}, {"source", "source1"}, {"focus", -0.4}};
    QTest::newRow("focus stop") << imaging << "<timg:Stop><timg:VideoSourceToken>source2</timg:VideoSourceToken></timg:Stop>"
                                << "" << QJsonObject{{"service", "imaging"}, {"operation", "Stop"}, {"source", "source2"}};
    QTest::newRow("speed out of range") << ptz << move.arg("ch1_main", "<tt:PanTilt x=\"1.5\" y=\"0\"/>")
                                        << "ter:InvalidVelocity" << QJsonObject();
    QTest::newRow("speed not a number") << ptz << move.arg("ch1_main", "<tt:PanTilt x=\"0\" y=\"fast\"/>")
                                        << "ter:InvalidVelocity" << QJsonObject();
    QTest::newRow("unknown profile") << ptz << move.arg("ch9_main", "<tt:Zoom x=\"0.5\"/>") << "ter:NoProfile"
                                     << QJsonObject();
    QTest::newRow("focus of an unknown source")
        << imaging << "<timg:Stop><timg:VideoSourceToken>source7</timg:VideoSourceToken></timg:Stop>" << "ter:NoSource"
        << QJsonObject();
    QTest::newRow("focus to a position")
        << imaging
        << "<timg:Move><timg:VideoSourceToken>source1</timg:VideoSourceToken><timg:Focus><tt:Absolute>"
           "<tt:Position>3</tt:Position></tt:Absolute></timg:Focus></timg:Move>"
        << "ter:InvalidArgVal" << QJsonObject();
}

void tst_OnvifDevsimServices::ptzRequestsAreLogged()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, body);
    QFETCH(QString, subcode);
    QFETCH(QJsonObject, logged);
    ptzLog("cam", true);
    const HttpConnection::Reply reply = signedPost("cam", path, body);
    QCOMPARE(faultSubcode(reply.body), subcode);
    QCOMPARE(reply.status, subcode.isEmpty() ? 200 : 400);
    const QJsonArray log = ptzLog("cam");
    QCOMPARE(log.size(), logged.isEmpty() ? 0 : 1);
    for (auto it = logged.constBegin(); it != logged.constEnd(); ++it)
        QVERIFY2(log.at(0).toObject().value(it.key()) == it.value(),
                 qPrintable(it.key() + ": " + QJsonDocument(log.at(0).toObject()).toJson(QJsonDocument::Compact)));
    // A maker device's log is not where the ONVIF moves went.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "ptz_log"}, {"device", "cam"}}).value("sdk_commands").toArray().isEmpty());
}

void tst_OnvifDevsimServices::presetsRoundTrip()
{
    const QByteArray ptz = "/onvif/ptz_service";
    auto presets = [&](const QString &profile) {
        const HttpConnection::Reply reply = signedPost(
            "cam", ptz, QStringLiteral("<tptz:GetPresets><tptz:ProfileToken>%1</tptz:ProfileToken></tptz:GetPresets>").arg(profile));
        QStringList listed;
        QXmlStreamReader reader(reply.body);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("Preset")) {
                const QString token = reader.attributes().value(QLatin1String("token")).toString();
                listed.append(token + QLatin1Char('=') + reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
            }
        }
        return listed;
    };
    auto send = [&](const QString &operation, const QString &profile, const QString &inner) {
        return signedPost("cam", ptz,
                          QStringLiteral("<tptz:%1><tptz:ProfileToken>%2</tptz:ProfileToken>%3</tptz:%1>")
                              .arg(operation, profile, inner));
    };
    const QStringList factory{"1=Preset 1", "2=Preset 2", "3=Preset 3"};
    QCOMPARE(presets("ch1_main"), factory);

    // A new preset takes the lowest free number; the sub profile of the same
    // channel sees it, the other channel does not.
    const HttpConnection::Reply added = send("SetPreset", "ch1_main", "<tptz:PresetName>Gate</tptz:PresetName>");
    QCOMPARE(added.status, 200);
    QCOMPARE(valueOf(added.body, "PresetToken"), QStringLiteral("4"));
    QCOMPARE(presets("ch1_sub"), factory + QStringList{"4=Gate"});
    QCOMPARE(presets("ch2_main"), factory);

    // Overwritten by its token, renamed; a name another preset has is refused.
    QCOMPARE(send("SetPreset", "ch1_main", "<tptz:PresetName>Door</tptz:PresetName><tptz:PresetToken>2</tptz:PresetToken>").status, 200);
    QCOMPARE(faultSubcode(send("SetPreset", "ch1_main", "<tptz:PresetName>Gate</tptz:PresetName>").body),
             QStringLiteral("ter:PresetExist"));
    QCOMPARE(faultSubcode(send("SetPreset", "ch1_main", "<tptz:PresetToken>17</tptz:PresetToken>").body),
             QStringLiteral("ter:NoToken"));

    ptzLog("cam", true);
    QCOMPARE(send("GotoPreset", "ch1_main", "<tptz:PresetToken>4</tptz:PresetToken>").status, 200);
    QCOMPARE(send("RemovePreset", "ch1_main", "<tptz:PresetToken>4</tptz:PresetToken>").status, 200);
    QCOMPARE(faultSubcode(send("GotoPreset", "ch1_main", "<tptz:PresetToken>4</tptz:PresetToken>").body),
             QStringLiteral("ter:NoToken"));
    QCOMPARE(presets("ch1_main"), QStringList({"1=Preset 1", "2=Door", "3=Preset 3"}));
    // The freed number is taken again.
    QCOMPARE(valueOf(send("SetPreset", "ch1_main", QString()).body, "PresetToken"), QStringLiteral("4"));

    QStringList operations;
    for (const QJsonValue &entry : ptzLog("cam", true))
        operations.append(entry.toObject().value("operation").toString() + ':' + entry.toObject().value("preset").toString());
    QCOMPARE(operations, QStringList({"GotoPreset:4", "RemovePreset:4", "GetPresets:", "SetPreset:4"}));
}

void tst_OnvifDevsimServices::osdRoundTrip()
{
    const QByteArray before = osdsOf("source1").toUtf8();
    QCOMPARE(attributeOf(before, "OSDs", kMediaNs, "token"), QStringLiteral("osd1_name"));
    QCOMPARE(valuesOf(before, "VideoSourceConfigurationToken"), QStringList({"source1", "source1"}));
    QCOMPARE(valuesOf(before, "Type").mid(1, 2), QStringList({"Custom", "Plain"}));
    QCOMPARE(valueOf(before, "DateFormat"), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(valueOf(before, "TimeFormat"), QStringLiteral("HH:mm:ss"));
    const QString other = osdsOf("source2");

    const QString setName = R"(<trt:SetOSD><trt:OSD token="osd1_name">
<tt:VideoSourceConfigurationToken>source1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>
<tt:Position><tt:Type>Custom</tt:Type><tt:Pos x="0.5" y="-0.25"/></tt:Position>
<tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>Gate &amp; yard</tt:PlainText></tt:TextString>
</trt:OSD></trt:SetOSD>)";
    QCOMPARE(signedPost("cam", "/onvif/media_service", setName).status, 200);
    const QString setClock = R"(<trt:SetOSD><trt:OSD token="osd1_time">
<tt:VideoSourceConfigurationToken>source1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>
<tt:Position><tt:Type>LowerRight</tt:Type></tt:Position>
<tt:TextString><tt:Type>DateAndTime</tt:Type><tt:DateFormat>dd/MM/yyyy</tt:DateFormat><tt:TimeFormat>hh:mm:ss tt</tt:TimeFormat></tt:TextString>
</trt:OSD></trt:SetOSD>)";
    QCOMPARE(signedPost("cam", "/onvif/media_service", setClock).status, 200);

    const QByteArray after = osdsOf("source1").toUtf8();
    QCOMPARE(valueOf(after, "PlainText"), QStringLiteral("Gate & yard"));
    QCOMPARE(attributeOf(after, "Pos", "http://www.onvif.org/ver10/schema", "x"), QStringLiteral("0.5"));
    QCOMPARE(attributeOf(after, "Pos", "http://www.onvif.org/ver10/schema", "y"), QStringLiteral("-0.25"));
    QVERIFY(valuesOf(after, "Type").contains("LowerRight"));
    QCOMPARE(valueOf(after, "DateFormat"), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(valueOf(after, "TimeFormat"), QStringLiteral("hh:mm:ss tt"));
    QCOMPARE(osdsOf("source2"), other);
    // The options list the formats the device takes.
    const HttpConnection::Reply options = signedPost(
        "cam", "/onvif/media_service",
        "<trt:GetOSDOptions><trt:ConfigurationToken>source1</trt:ConfigurationToken></trt:GetOSDOptions>");
    QVERIFY(valuesOf(options.body, "DateFormat").contains("dd/MM/yyyy"));
    QVERIFY(valuesOf(options.body, "PositionOption").contains("Custom"));
}

void tst_OnvifDevsimServices::osdChangesRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("osd");
    QTest::addColumn<QString>("subcode");
    const QString name = R"(<trt:OSD token="osd2_name"><tt:Position><tt:Type>Custom</tt:Type><tt:Pos x="%1" y="0"/></tt:Position>
<tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>Refused</tt:PlainText></tt:TextString></trt:OSD>)";
    QTest::newRow("user level") << "viewer" << name.arg("0.1") << "ter:NotAuthorized";
    QTest::newRow("operator level") << "op" << name.arg("0.1") << "ter:NotAuthorized";
    QTest::newRow("position off the picture") << "admin" << name.arg("1.5") << "ter:InvalidArgVal";
    QTest::newRow("position not a number") << "admin" << name.arg("left") << "ter:InvalidArgVal";
    QTest::newRow("unknown OSD") << "admin" << QString(name.arg("0.1")).replace("osd2_name", "osd9_name") << "ter:NoConfig";
    QTest::newRow("moved to another source")
        << "admin"
        << "<trt:OSD token=\"osd2_name\"><tt:VideoSourceConfigurationToken>source1</tt:VideoSourceConfigurationToken></trt:OSD>"
        << "ter:InvalidArgVal";
    QTest::newRow("unknown date format")
        << "admin"
        << "<trt:OSD token=\"osd2_time\"><tt:TextString><tt:Type>Date</tt:Type><tt:DateFormat>yy.M.d</tt:DateFormat>"
           "</tt:TextString></trt:OSD>"
        << "ter:InvalidArgVal";
    QTest::newRow("plain text on the clock")
        << "admin"
        << "<trt:OSD token=\"osd2_time\"><tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>x</tt:PlainText>"
           "</tt:TextString></trt:OSD>"
        << "ter:InvalidArgVal";
}

void tst_OnvifDevsimServices::osdChangesRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, osd);
    QFETCH(QString, subcode);
    const QString before = osdsOf("source2");
    Token token;
    token.user = user;
    const HttpConnection::Reply reply =
        signedPost("cam", "/onvif/media_service", QStringLiteral("<trt:SetOSD>%1</trt:SetOSD>").arg(osd), token);
    QCOMPARE(reply.status, 400);
    QCOMPARE(faultSubcode(reply.body), subcode);
    QCOMPARE(osdsOf("source2"), before);
}

void tst_OnvifDevsimServices::capabilitiesFollowConfiguration_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("offered");
    QTest::newRow("both by default") << "cam" << true;
    QTest::newRow("both switched off") << "plain" << false;
}

void tst_OnvifDevsimServices::capabilitiesFollowConfiguration()
{
    QFETCH(QString, device);
    QFETCH(bool, offered);
    const QString expected = offered ? QStringLiteral("true") : QStringLiteral("false");
    const HttpConnection::Reply services = signedPost(
        device, "/onvif/device_service", "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>");
    QCOMPARE(services.status, 200);
    QCOMPARE(attributeOf(services.body, "Capabilities", kMediaNs, "OSD"), expected);
    QCOMPARE(attributeOf(services.body, "System", kDeviceNs, "FirmwareUpgrade"), expected);
    const HttpConnection::Reply media = signedPost(device, "/onvif/media_service", "<trt:GetServiceCapabilities/>");
    QCOMPARE(attributeOf(media.body, "Capabilities", kMediaNs, "OSD"), expected);
    const HttpConnection::Reply capabilities = signedPost(
        device, "/onvif/device_service", "<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>");
    QCOMPARE(valueOf(capabilities.body, "FirmwareUpgrade"), expected);
    // Without a capability its operations are not carried.
    const QString notCarried = offered ? QString() : QStringLiteral("ter:ActionNotSupported");
    QCOMPARE(faultSubcode(signedPost(device, "/onvif/media_service", "<trt:GetOSDs/>").body), notCarried);
    QCOMPARE(faultSubcode(signedPost(device, "/onvif/device_service", "<tds:StartFirmwareUpgrade/>").body), notCarried);
}

void tst_OnvifDevsimServices::firmwareUpgradeAddress()
{
    Token viewer;
    viewer.user = QStringLiteral("viewer");
    QCOMPARE(faultSubcode(signedPost("cam", "/onvif/device_service", "<tds:StartFirmwareUpgrade/>", viewer).body),
             QStringLiteral("ter:NotAuthorized"));
    const HttpConnection::Reply reply = signedPost("cam", "/onvif/device_service", "<tds:StartFirmwareUpgrade/>");
    QCOMPARE(reply.status, 200);
    const QString uri = valueOf(reply.body, "UploadUri");
    QCOMPARE(uri, QStringLiteral("http://127.0.0.1:%1/onvif/upgrade").arg(m_devsim.httpPort("cam")));
    QCOMPARE(valueOf(reply.body, "UploadDelay"), QStringLiteral("PT5S"));
    QCOMPARE(valueOf(reply.body, "ExpectedDownTime"), QStringLiteral("PT60S"));
}

void tst_OnvifDevsimServices::firmwareUploadTakesAdminDigest_data()
{
    QTest::addColumn<QString>("scheme"); // "", "basic" or "digest"
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::newRow("no credentials: challenged") << "" << "" << "" << 401;
    QTest::newRow("administrator's digest") << "digest" << "admin" << kPassword << 200;
    QTest::newRow("digest, wrong password") << "digest" << "admin" << "Onvif-2025!" << 401;
    QTest::newRow("digest, unknown user") << "digest" << "nobody" << kPassword << 401;
    QTest::newRow("digest of an operator") << "digest" << "op" << kPassword << 403;
    QTest::newRow("basic, right password") << "basic" << "admin" << kPassword << 401;
}

void tst_OnvifDevsimServices::firmwareUploadTakesAdminDigest()
{
    QFETCH(QString, scheme);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, status);
    const QByteArray target = "/onvif/upgrade";
    QByteArray firmware(3000 + status, Qt::Uninitialized);
    for (int i = 0; i < firmware.size(); ++i)
        firmware[i] = char((i * 31 + status) & 0xff);

    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}}).value("ok").toBool());
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("cam"), false, TestTimeScale::ms(10000)));
    const HttpConnection::Reply challenge = connection.post(target, firmware, {}, TestTimeScale::ms(30000));
    QCOMPARE(challenge.status, 401);
    const QString header = QString::fromLatin1(challenge.header("WWW-Authenticate"));
    QVERIFY2(header.startsWith("Digest ") && header.contains("qop=\"auth\""), qPrintable(header));
    HttpConnection::Reply reply = challenge;
    if (scheme == QLatin1String("basic")) {
        reply = connection.post(target, firmware,
                                "Authorization: Basic " + (user + ':' + password).toUtf8().toBase64() + "\r\n",
                                TestTimeScale::ms(30000));
    } else if (scheme == QLatin1String("digest")) {
        const QByteArray realm = QRegularExpression("realm=\"([^\"]*)\"").match(header).captured(1).toLatin1();
        const QByteArray nonce = QRegularExpression("nonce=\"([^\"]*)\"").match(header).captured(1).toLatin1();
        const QByteArray cnonce = "5a0f9e21";
        const QByteArray response = md5Hex(md5Hex(user.toUtf8() + ':' + realm + ':' + password.toUtf8()) + ':' + nonce
                                           + ":00000001:" + cnonce + ":auth:" + md5Hex("POST:" + target));
        reply = connection.post(target, firmware,
                                "Authorization: Digest username=\"" + user.toUtf8() + "\", realm=\"" + realm
                                    + "\", nonce=\"" + nonce + "\", uri=\"" + target + "\", qop=auth, nc=00000001, cnonce=\""
                                    + cnonce + "\", response=\"" + response + "\"\r\n",
                                TestTimeScale::ms(30000));
    }
    QCOMPARE(reply.status, status);
    if (status == 401)
        QVERIFY(reply.header("WWW-Authenticate").startsWith("Digest "));

    // Every post is listed by size and hash, never by content; only the
    // accepted one counts as an administrator's.
    const QJsonArray requests =
        m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}}).value("requests").toArray();
    QCOMPARE(requests.size(), scheme.isEmpty() ? 1 : 2);
    for (const QJsonValue &value : requests) {
        const QJsonObject entry = value.toObject();
        QCOMPARE(entry.value("operation").toString(), QStringLiteral("upload"));
        QCOMPARE(entry.value("bytes").toInt(), firmware.size());
        QCOMPARE(entry.value("sha256").toString().toLatin1(),
                 QCryptographicHash::hash(firmware, QCryptographicHash::Sha256).toHex());
    }
    const QJsonObject last = requests.last().toObject();
    QCOMPARE(last.value("authenticated").toBool(), status != 401);
    QCOMPARE(last.value("user").toString(), status != 401 ? user : QString());
    const QByteArray listed = QJsonDocument(requests).toJson();
    QVERIFY(!listed.contains(firmware.left(16).toHex()) && !listed.contains(firmware.left(16).toBase64()));
    if (!password.isEmpty())
        QVERIFY(!listed.contains(password.toUtf8()));
}

void tst_OnvifDevsimServices::motionReachesPullPoint()
{
    const QByteArray address = subscribe("cam");
    QVERIFY(!address.isEmpty());
    // The device's clock runs two hours ahead: the events carry its time.
    const qint64 offsetS = 7200;
    QVERIFY(m_devsim.setClock("cam", offsetS));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(offsetS - 1);
    QVERIFY(setMotion("cam", 1, true));
    // Pulled at the subscription's own address.
    Token token;
    token.created = QDateTime::currentDateTimeUtc().addSecs(offsetS);
    const HttpConnection::Reply on = signedPost("cam", address, pullBody("PT5S", 10), token);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(offsetS + 1);
    QCOMPARE(on.status, 200);
    const QList<Notification> raised = notificationsOf(on.body);
    QCOMPARE(raised.size(), 2);
    QCOMPARE(raised.at(0).topic, QStringLiteral("tns1:VideoSource/MotionAlarm"));
    QCOMPARE(raised.at(0).items.value("Source"), QStringLiteral("source2"));
    QCOMPARE(raised.at(0).items.value("State"), QStringLiteral("true"));
    QCOMPARE(raised.at(1).topic, QStringLiteral("tns1:RuleEngine/CellMotionDetector/Motion"));
    QCOMPARE(raised.at(1).items.value("VideoSourceConfigurationToken"), QStringLiteral("source2"));
    QVERIFY(!raised.at(1).items.value("VideoAnalyticsConfigurationToken").isEmpty());
    QVERIFY(!raised.at(1).items.value("Rule").isEmpty());
    QCOMPARE(raised.at(1).items.value("IsMotion"), QStringLiteral("true"));
    QCOMPARE(raised.at(0).operation, QStringLiteral("Changed"));
    const QDateTime utc = QDateTime::fromString(raised.at(0).utcTime, Qt::ISODate);
    QVERIFY2(utc >= before && utc <= after, qPrintable(raised.at(0).utcTime));

    // Motion off, pulled at the event service with the address in wsa:To,
    // one message at a time.
    QVERIFY(setMotion("cam", 1, false));
    const QString to = QStringLiteral("<wsa:To>http://127.0.0.1:%1%2</wsa:To>")
                           .arg(m_devsim.httpPort("cam"))
                           .arg(QString::fromLatin1(address));
    token.created = QDateTime::currentDateTimeUtc().addSecs(offsetS);
    const QList<Notification> first =
        notificationsOf(signedPost("cam", "/onvif/event_service", pullBody("PT5S", 1), token, to).body);
    token.created = QDateTime::currentDateTimeUtc().addSecs(offsetS);
    const QList<Notification> second =
        notificationsOf(signedPost("cam", "/onvif/event_service", pullBody("PT5S", 1), token, to).body);
    QVERIFY(m_devsim.setClock("cam", 0));
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QCOMPARE(first.at(0).items.value("State"), QStringLiteral("false"));
    QCOMPARE(second.at(0).items.value("IsMotion"), QStringLiteral("false"));
}

void tst_OnvifDevsimServices::synchronizationPointTellsState()
{
    const QByteArray address = subscribe("cam");
    QVERIFY(!address.isEmpty());
    QVERIFY(setMotion("cam", 1, true));
    QCOMPARE(notificationsOf(signedPost("cam", address, pullBody("PT0S", 10)).body).size(), 2);
    // Asked for, the state of every channel as it is now.
    QCOMPARE(signedPost("cam", address, "<tev:SetSynchronizationPoint/>").status, 200);
    const QList<Notification> state = notificationsOf(signedPost("cam", address, pullBody("PT0S", 10)).body);
    QVERIFY(setMotion("cam", 1, false));
    QCOMPARE(state.size(), 4);
    QStringList seen;
    for (const Notification &notification : state) {
        QCOMPARE(notification.operation, QStringLiteral("Initialized"));
        const QString source = notification.items.value("Source", notification.items.value("VideoSourceConfigurationToken"));
        seen.append(source + '=' + notification.items.value("State", notification.items.value("IsMotion")));
    }
    QCOMPARE(seen, QStringList({"source1=false", "source1=false", "source2=true", "source2=true"}));
}

void tst_OnvifDevsimServices::pullWaitsForItsTimeout()
{
    const QByteArray address = subscribe("cam");
    QVERIFY(!address.isEmpty());
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpConnection::Reply reply = signedPost("cam", address, pullBody("PT1S", 10));
    QCOMPARE(reply.status, 200);
    QVERIFY2(elapsed.elapsed() >= 1000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(notificationsOf(reply.body).size(), 0);
    QVERIFY(!valueOf(reply.body, "TerminationTime").isEmpty());
}

void tst_OnvifDevsimServices::heldPullBlocksNothing()
{
    const QByteArray address = subscribe("cam");
    QVERIFY(!address.isEmpty());
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}}).value("ok").toBool());
    HttpConnection held;
    QVERIFY(held.open(m_devsim.httpPort("cam"), false, TestTimeScale::ms(10000)));
    held.sendRaw(soapPost(address, request(pullBody("PT10M", 10), security(Token()))));
    auto pullTaken = [&] {
        const QJsonArray requests =
            m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}}).value("requests").toArray();
        return !requests.isEmpty() && requests.last().toObject().value("operation") == QLatin1String("PullMessages");
    };
    QTRY_VERIFY_WITH_TIMEOUT(pullTaken(), TestTimeScale::ms(30000));
    // The camera answers others while the pull waits.
    QCOMPARE(signedPost("cam", "/onvif/device_service", "<tds:GetDeviceInformation/>").status, 200);
    QVERIFY(!subscribe("cam").isEmpty());
    // An event ends the wait.
    QVERIFY(setMotion("cam", 0, true));
    const HttpConnection::Reply reply = held.readReply(TestTimeScale::ms(30000));
    QVERIFY(setMotion("cam", 0, false));
    QCOMPARE(reply.status, 200);
    const QList<Notification> raised = notificationsOf(reply.body);
    QCOMPARE(raised.size(), 2);
    QCOMPARE(raised.at(0).items.value("Source"), QStringLiteral("source1"));
}

void tst_OnvifDevsimServices::subscriptionEnds_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("how");
    QTest::newRow("unsubscribed") << "cam" << "unsubscribe";
    QTest::newRow("not renewed") << "cam" << "expire";
    QTest::newRow("device rebooted") << "rcam" << "reboot";
}

void tst_OnvifDevsimServices::subscriptionEnds()
{
    QFETCH(QString, device);
    QFETCH(QString, how);
    const QByteArray address = subscribe(device, how == QLatin1String("expire") ? QStringLiteral("PT1S") : QString());
    QVERIFY(!address.isEmpty());
    auto pull = [&] { return signedPost(device, address, pullBody("PT0S", 10)); };
    if (how != QLatin1String("expire"))
        QCOMPARE(pull().status, 200);
    if (how == QLatin1String("unsubscribe")) {
        const HttpConnection::Reply renewed = signedPost(
            device, address, "<wsnt:Renew><wsnt:TerminationTime>PT120S</wsnt:TerminationTime></wsnt:Renew>");
        QCOMPARE(renewed.status, 200);
        QVERIFY(!valueOf(renewed.body, "TerminationTime").isEmpty());
        QCOMPARE(signedPost(device, address, "<wsnt:Unsubscribe/>").status, 200);
    } else if (how == QLatin1String("reboot")) {
        QCOMPARE(signedPost(device, "/onvif/device_service", "<tds:SystemReboot/>").status, 200);
    }
    QTRY_COMPARE_WITH_TIMEOUT(faultSubcode(pull().body), QStringLiteral("ter:InvalidArgVal"), TestTimeScale::ms(30000));
    QCOMPARE(pull().status, 400);
    // A second unsubscribe finds nothing either.
    QCOMPARE(faultSubcode(signedPost(device, address, "<wsnt:Unsubscribe/>").body), QStringLiteral("ter:InvalidArgVal"));
}

void tst_OnvifDevsimServices::refusedEventRequests_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("atSubscription"); // else at the event service
    QTest::newRow("timeout not a duration") << pullBody("forever", 10) << true;
    QTest::newRow("timeout in months") << pullBody("P1M", 10) << true;
    QTest::newRow("negative message limit") << pullBody("PT1S", -1) << true;
    QTest::newRow("no timeout") << "<tev:PullMessages><tev:MessageLimit>1</tev:MessageLimit></tev:PullMessages>" << true;
    QTest::newRow("pull without an address") << pullBody("PT1S", 10) << false;
    QTest::newRow("termination in the past")
        << "<tev:CreatePullPointSubscription><tev:InitialTerminationTime>2001-01-01T00:00:00Z</tev:InitialTerminationTime>"
           "</tev:CreatePullPointSubscription>"
        << false;
    QTest::newRow("termination without time zone")
        << "<tev:CreatePullPointSubscription><tev:InitialTerminationTime>2099-01-01T00:00:00</tev:InitialTerminationTime>"
           "</tev:CreatePullPointSubscription>"
        << false;
    QTest::newRow("renew into the past")
        << "<wsnt:Renew><wsnt:TerminationTime>2001-01-01T00:00:00Z</wsnt:TerminationTime></wsnt:Renew>" << true;
}

void tst_OnvifDevsimServices::refusedEventRequests()
{
    QFETCH(QString, body);
    QFETCH(bool, atSubscription);
    const QByteArray address = subscribe("cam");
    QVERIFY(!address.isEmpty());
    const HttpConnection::Reply reply = signedPost("cam", atSubscription ? address : QByteArray("/onvif/event_service"), body);
    QCOMPARE(reply.status, 400);
    QCOMPARE(faultSubcode(reply.body), QStringLiteral("ter:InvalidArgVal"));
    // The subscription lives on.
    QCOMPARE(signedPost("cam", address, pullBody("PT0S", 1)).status, 200);
    QCOMPARE(faultSubcode(signedPost("cam", "/onvif/events/sub/999999", pullBody("PT0S", 1)).body),
             QStringLiteral("ter:InvalidArgVal"));
}

void tst_OnvifDevsimServices::scriptedPullFailures_data()
{
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("subcode");
    QTest::newRow("fault") << QJsonObject{{"fault", "ter:InvalidArgVal"}} << 400 << "ter:InvalidArgVal";
    QTest::newRow("http status") << QJsonObject{{"http_status", 503}} << 503 << "";
    QTest::newRow("delay") << QJsonObject{{"delay_ms", 600}} << 200 << "";
}

void tst_OnvifDevsimServices::scriptedPullFailures()
{
    QFETCH(QJsonObject, script);
    QFETCH(int, status);
    QFETCH(QString, subcode);
    const QByteArray address = subscribe("cam");
    QVERIFY(!address.isEmpty());
    QVERIFY(setMotion("cam", 0, true));
    QVERIFY(setMotion("cam", 0, false));
    QJsonObject command{{"cmd", "onvif-fail"}, {"device", "cam"}, {"operation", "PullMessages"}};
    for (auto it = script.constBegin(); it != script.constEnd(); ++it)
        command.insert(it.key(), it.value());
    QVERIFY(m_devsim.control(command).value("ok").toBool());
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpConnection::Reply reply = signedPost("cam", address, pullBody("PT0S", 10));
    const qint64 tookMs = elapsed.elapsed();
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif-fail"}, {"device", "cam"}, {"operation", "PullMessages"}, {"none", true}})
                .value("ok")
                .toBool());
    QCOMPARE(reply.status, status);
    QCOMPARE(faultSubcode(reply.body), subcode);
    if (script.contains("delay_ms")) {
        QVERIFY(tookMs >= script.value("delay_ms").toInt());
        QCOMPARE(notificationsOf(reply.body).size(), 4);
    }
    // Once the script is lifted the messages not taken are still there.
    const int left = status == 200 ? 0 : 4;
    QCOMPARE(notificationsOf(signedPost("cam", address, pullBody("PT0S", 10)).body).size(), left);
}

void tst_OnvifDevsimServices::snapshotNeedsHttpAuthentication_data()
{
    QTest::addColumn<QString>("scheme"); // "", "basic" or "digest"
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("status");
    QTest::newRow("no credentials") << "" << "" << 1 << 401;
    QTest::newRow("digest") << "digest" << kPassword << 2 << 200;
    QTest::newRow("digest, wrong password") << "digest" << "Onvif-2025!" << 2 << 401;
    QTest::newRow("basic") << "basic" << kPassword << 1 << 200;
    QTest::newRow("basic, wrong password") << "basic" << "Onvif-2025!" << 1 << 401;
    QTest::newRow("no such channel") << "digest" << kPassword << 3 << 404;
}

void tst_OnvifDevsimServices::snapshotNeedsHttpAuthentication()
{
    QFETCH(QString, scheme);
    QFETCH(QString, password);
    QFETCH(int, channel);
    QFETCH(int, status);
    // The address the media service names.
    const HttpConnection::Reply uriReply = signedPost(
        "cam", "/onvif/media_service",
        QStringLiteral("<trt:GetSnapshotUri><trt:ProfileToken>ch%1_main</trt:ProfileToken></trt:GetSnapshotUri>")
            .arg(qMin(channel, 2)));
    QByteArray target = QUrl(valueOf(uriReply.body, "Uri")).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toLatin1();
    QVERIFY2(target.startsWith("/onvif/snapshot"), target.constData());
    target.replace(QByteArray("channel=2"), "channel=" + QByteArray::number(channel));

    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("cam"), false, TestTimeScale::ms(10000)));
    auto get = [&](const QByteArray &authorization) {
        connection.sendRaw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + authorization + "\r\n");
        return connection.readReply(TestTimeScale::ms(30000));
    };
    const HttpConnection::Reply challenge = get(QByteArray());
    QCOMPARE(challenge.status, 401);
    QVERIFY(challenge.header("WWW-Authenticate").startsWith("Digest "));
    HttpConnection::Reply reply = challenge;
    if (scheme == QLatin1String("basic")) {
        reply = get("Authorization: Basic " + ("admin:" + password.toUtf8()).toBase64() + "\r\n");
    } else if (scheme == QLatin1String("digest")) {
        const QString header = QString::fromLatin1(challenge.header("WWW-Authenticate"));
        const QByteArray realm = QRegularExpression("realm=\"([^\"]*)\"").match(header).captured(1).toLatin1();
        const QByteArray nonce = QRegularExpression("nonce=\"([^\"]*)\"").match(header).captured(1).toLatin1();
        const QByteArray cnonce = "7d1e0c3a";
        const QByteArray response = md5Hex(md5Hex("admin:" + realm + ':' + password.toUtf8()) + ':' + nonce
                                           + ":00000001:" + cnonce + ":auth:" + md5Hex("GET:" + target));
        reply = get("Authorization: Digest username=\"admin\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\""
                    + target + "\", qop=auth, nc=00000001, cnonce=\"" + cnonce + "\", response=\"" + response + "\"\r\n");
    }
    QCOMPARE(reply.status, status);
    if (status != 200)
        return;
    QCOMPARE(reply.header("Content-Type"), QByteArray("image/jpeg"));
    const QImage picture = QImage::fromData(reply.body, "JPEG");
    QVERIFY(!picture.isNull());
    // The picture is that channel's, as its strip says.
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(picture, &code));
    QCOMPARE(code.channel, channel);
    QCOMPARE(code.device, 0);
}

QTEST_GUILESS_MAIN(tst_OnvifDevsimServices)
#include "tst_onvifdevsim_services.moc"
