// The rules of the device list file without a window or a database: what an
// import makes of a file's text against the configured devices (duplicates,
// taken names, groups of skipped devices, values that do not fit, the legacy
// layout), which texts are refused before any row is read, and that what an
// export writes reads back as it was.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "devices/devicelistexport.h"
#include "devices/devicelistfile.h"
#include "devices/devicelistimport.h"
#include "devices/devicelistreader.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "storage/passwordcipher.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>

// Lets XmlRefusal travel through QVariant, which the refusal column of refusedTexts_data and its
// QFETCH need. The macro specialises a Qt template, so it has to stand outside the namespace
// below.
Q_DECLARE_METATYPE(XmlRefusal)

namespace DeviceListImportTest {

// Configured in every case: a recorder with a P2P id and a camera without.
QList<DeviceListImport::KnownDevice> configured()
{
    return {{QStringLiteral("Lobby NVR"), QStringLiteral("10.0.0.5"), 6000, QStringLiteral("ZX0123456789")},
            {QStringLiteral("Gate IPC"), QStringLiteral("10.0.0.6"), 6000, QString()}};
}

// The names of the tree's groups in every case.
QSet<QString> treeGroups()
{
    // Besides the two devices' own names there is "Site", so a group's name can clash without any
    // device being involved.
    return {QStringLiteral("Site"), QStringLiteral("Lobby NVR"), QStringLiteral("Gate IPC")};
}

// A "Devices" element as an exporting client writes it (credentials
// admin / pw, scrambled).
QString dev(qint64 id, const QString &name, const QString &ip, int port, qint64 groupId,
            const QString &p2pId = QString(), int loginType = 0, const QString &channels = QStringLiteral("1"))
{
    // Each arg() call fills the lowest markers still open, so the calls must follow the order of
    // the numbers. The values go in unescaped: a name with markup or a percent marker would spoil
    // the element. The channel count is a string so that a row can pass text such as "100000" or
    // "-3".
    return QStringLiteral("<Devices DeviceName=\"%1\" IP=\"%2\" DeviceType=\"NVR\" Protocol=\"0\" "
                          "AgreementType=\"SDK\" MediaPort=\"%3\" ChannelNum=\"%4\" P2PID=\"%5\" m_nLoginType=\"%6\" nID=\"%7\" "
                          "GroupID=\"%8\" encode=\"1\" Password=\"%9\" UserName=\"%10\"/>")
        .arg(name, ip)
        .arg(port)
        .arg(channels, p2pId)
        .arg(loginType)
        .arg(id)
        .arg(groupId)
        .arg(encryptPasswordText(QStringLiteral("pw")), encryptPasswordText(QStringLiteral("admin")));
}

QString grp(qint64 id, const QString &name, qint64 parentId)
{
    // The name is filled in first and unescaped, so it must hold neither markup nor a percent
    // marker, which the next arg() would take for its own.
    return QStringLiteral("<Groups GroupName=\"%1\" ID=\"%2\" ParentID=\"%3\"/>").arg(name).arg(id).arg(parentId);
}

QString chn(qint64 id, const QString &name, qint64 groupId, qint64 deviceId, int number = 0)
{
    // The stream type is fixed at 1, which is why the expected channels made with this helper all
    // read "s1".
    return QStringLiteral("<Channels ID=\"%1\" GroupID=\"%2\" DeviceID=\"%3\" ChannelName=\"%4\" number=\"%5\" "
                          "StreamType=\"1\"/>")
        .arg(id)
        .arg(groupId)
        .arg(deviceId)
        .arg(name)
        .arg(number);
}

QString legacyRow(const QString &name, const QString &ip, int port, const QString &password, bool scrambled)
{
    // A legacy row has no id, group or channel count, so those read as 0 in the expected text. The
    // encode flag and the password's form are set from the same argument and so cannot disagree.
    return QStringLiteral("<NO DeviceName=\"%1\" Factory=\"99\" encode=\"%2\" Password=\"%3\" IP=\"%4\" "
                          "UserName=\"admin\" MediaPort=\"%5\"/>")
        .arg(name, scrambled ? QStringLiteral("1") : QStringLiteral("0"),
             scrambled ? encryptPasswordText(password) : password, ip)
        .arg(port);
}

// "(1234)" as "(n)": the number is drawn, the rule is that there is one.
QString suffixAsN(QString text)
{
    // Replaces each match in the text, up to four digits in parentheses. A longer number would
    // stay as it is and fail the comparison, so the range of the number is checked along the way.
    return text.replace(QRegularExpression(QStringLiteral("\\(\\d{1,4}\\)")), QStringLiteral("(n)"));
}

QString describe(const DeviceIteminfo *d)
{
    return suffixAsN(QStringLiteral("%1 %2 %3:%4 %5/%6 ch%7 login%8 p2p:%9 g%10")
                         .arg(d->ID)
                         .arg(d->Name, d->Address)
                         .arg(d->Port)
                         .arg(d->User, d->Password)
                         .arg(d->ChannelNum)
                         .arg(d->LoginType)
                         .arg(d->P2PID)
                         .arg(d->GroupID));
}

QStringList describe(const QMap<qint64, DeviceIteminfo *> &devices)
{
    // QMap iterates by ascending key, so expected devices are listed by id and not in the order of
    // the file. The id printed is the object's own, not the key.
    QStringList list;
    for (const DeviceIteminfo *d : devices)
        list << describe(d);
    return list;
}

QStringList describe(const QMap<qint64, ktGroupData *> &groups)
{
    // A group reads as id, name and parent, such as "201 Hall <1", so a group that was moved to
    // another parent shows in the last number.
    QStringList list;
    for (const ktGroupData *g : groups)
        list << suffixAsN(QStringLiteral("%1 %2 <%3").arg(g->m_id).arg(g->name()).arg(g->m_parentId));
    return list;
}

QStringList describe(const QMap<qint64, ktChannelData *> &channels)
{
    // The part after "dn:" is the device name the channel itself carries. In the expected rows it
    // is filled just where the device had to be renamed, as in "dn:Gate IPC(n)".
    QStringList list;
    for (const ktChannelData *c : channels)
        list << suffixAsN(QStringLiteral("%1 g%2 d%3 %4 no%5 s%6 dn:%7")
                              .arg(c->m_id)
                              .arg(c->m_groupId)
                              .arg(c->m_deviceId)
                              .arg(c->name())
                              .arg(c->m_channelNo)
                              .arg(c->m_streamType)
                              .arg(c->m_deviceName));
    return list;
}

QStringList describe(const QMap<qint64, qint64> &dropped)
{
    QStringList list;
    // Uses iterators because a range-based for over a QMap yields the values without their keys.
    // The key is the dropped group, the value the skipped device it belonged to, or 0 for a group
    // that went because of where it stood: "710->700" against "712->0".
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it)
        list << QStringLiteral("%1->%2").arg(it.key()).arg(it.value());
    return list;
}

} // namespace DeviceListImportTest

// Qt Test runs the private slots in the order declared, with initTestCase first and
// cleanupTestCase last. A slot ending in _data fills the table for the test of the same name,
// which then runs once per row.
class tst_DeviceListImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsRows_data();
    void readsRows();
    void refusedTexts_data();
    void refusedTexts();
    void readsInTurns();
    void exportedDevicesReadBack_data();
    void exportedDevicesReadBack();
    void exportLeavesCustomGroupsOut();
};

void tst_DeviceListImport::initTestCase()
{
    // The path is built from the environment, so ZELVO_SOURCE_DIR has to name the source tree when
    // the test runs. readsRows compares a text of this table with what the import put into the
    // legacy devices.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // One second for every import: a clash always draws the same number first.
    DeviceListFile::ImportNames::setClock([] { return 4242; });
}

void tst_DeviceListImport::cleanupTestCase()
{
    // The clock is set for the whole process, so the fixed one is taken away again with an empty
    // function.
    DeviceListFile::ImportNames::setClock({});
}

void tst_DeviceListImport::readsRows_data()
{
    using namespace DeviceListImportTest;
    // Each row streams its values in the order of these columns, and the types must match. Of the
    // two bools in a row the first is legacyLayout, the second stopped.
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("legacyLayout");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("legacy");
    // A typed empty list, since the columns hold QStringList and a row must supply a value for
    // each of them.
    const QStringList none;

    // Valid rows.
    QTest::newRow("a new device with its group and channel")
        << dev(101, "Hall", "10.0.1.1", 7000, 201) + grp(201, "Hall", 1) + chn(301, "Hall 1", 201, 101, 2) << false
        << false << QStringList{"101 Hall 10.0.1.1:7000 admin/pw ch1 login0 p2p: g201"} << QStringList{"201 Hall <1"}
        << QStringList{"301 g201 d101 Hall 1 no2 s1 dn:"} << none << none;
    // The password stands in clear and must come through untouched. The element has no channel
    // count or login type, hence ch0 and login0, and its group 202 is not in the file: the device
    // keeps the number, but no group is made up for it.
    QTest::newRow("credentials as they stand unless encode is 1")
        << "<Devices DeviceName=\"Plain\" IP=\"10.0.1.2\" MediaPort=\"7000\" nID=\"102\" GroupID=\"202\" "
           "encode=\"0\" UserName=\"user\" Password=\"secret\"/>"
        << false << false << QStringList{"102 Plain 10.0.1.2:7000 user/secret ch0 login0 p2p: g202"} << none << none
        << none << none;

    // Devices configured already.
    QTest::newRow("same address and port: skipped with its group and channels")
        << dev(103, "Copy", "10.0.0.5", 6000, 203) + grp(203, "Copy", 1) + chn(303, "Copy 1", 203, 103) << false
        << false << none << none << none << QStringList{"203->103"} << none;
    QTest::newRow("same address, another port: added")
        << dev(104, "Second", "10.0.0.5", 6001, 204) << false << false
        << QStringList{"104 Second 10.0.0.5:6001 admin/pw ch1 login0 p2p: g204"} << none << none << none << none;
    QTest::newRow("same P2P id, logging in by address: added")
        << dev(105, "By address", "10.0.1.5", 7000, 205, "ZX0123456789", 0) << false << false
        << QStringList{"105 By address 10.0.1.5:7000 admin/pw ch1 login0 p2p:ZX0123456789 g205"} << none << none
        << none << none;
    QTest::newRow("same P2P id, logging in by P2P id: skipped")
        << dev(106, "By id", "10.0.1.6", 7000, 206, "ZX0123456789", 4) << false << false << none << none << none
        << QStringList{"206->106"} << none;
    // Gate IPC has an empty P2P id too. Two empty ids must not count as equal, or each device
    // without one would be lost as a copy of the camera.
    QTest::newRow("no P2P id, logging in by P2P id: not taken for a device without one")
        << dev(107, "No id", "10.0.1.7", 7000, 207, QString(), 4) << false << false
        << QStringList{"107 No id 10.0.1.7:7000 admin/pw ch1 login4 p2p: g207"} << none << none << none << none;

    // Groups.
    QTest::newRow("the root group is never made") << grp(1, "Root", 0) << false << false << none << none << none
                                                  << none << none;
    // Device 700 is the recorder again, so its group 710 is dropped. Group 711 belongs to the kept
    // device 701 and comes up to 1, the parent of 710. Group 712 has no device and 713 hangs below
    // it, so both go, with 0 as their device. Of the channels just 720 stays: 721 sits in a kept
    // group but belongs to device 700.
    QTest::newRow("below a skipped device's group: a device's group moves up, the rest goes")
        << dev(700, "Skipped", "10.0.0.5", 6000, 710) + dev(701, "Kept", "10.0.1.8", 7000, 711) + grp(710, "Skipped", 1)
               + grp(711, "Kept", 710) + grp(712, "Plain", 710) + grp(713, "Plain child", 712)
               + chn(720, "Kept 1", 711, 701) + chn(721, "Skipped 1", 711, 700) + chn(722, "Skipped 2", 710, 700, 1)
        << false << false << QStringList{"701 Kept 10.0.1.8:7000 admin/pw ch1 login0 p2p: g711"}
        << QStringList{"711 Kept <1"} << QStringList{"720 g711 d701 Kept 1 no0 s1 dn:"}
        << QStringList{"710->700", "712->0", "713->0"} << none;

    // Names.
    QTest::newRow("a taken name gets (n); its own group and channels carry it")
        << dev(108, "Gate IPC", "10.0.1.9", 7000, 208) + grp(208, "Gate IPC", 1) + grp(209, "Site", 1)
               + grp(210, "Lobby NVR", 209) + chn(308, "Cam", 208, 108)
        << false << false << QStringList{"108 Gate IPC(n) 10.0.1.9:7000 admin/pw ch1 login0 p2p: g208"}
        << QStringList{"208 Gate IPC(n) <1", "209 Site(n) <1", "210 Lobby NVR(n) <209"}
        << QStringList{"308 g208 d108 Cam no0 s1 dn:Gate IPC(n)"} << none << none;
    // Ids 109, 211 and 309 each occur twice. One entry per id must be left, with the values of the
    // second element and without a suffix on its name.
    QTest::newRow("a later element with the same id takes the earlier one's place")
        << dev(109, "First", "10.0.2.1", 7000, 211) + dev(109, "Second", "10.0.2.2", 7000, 211)
               + grp(211, "First", 1) + grp(211, "Second", 1) + chn(309, "First", 211, 109)
               + chn(309, "Second", 211, 109)
        << false << false << QStringList{"109 Second 10.0.2.2:7000 admin/pw ch1 login0 p2p: g211"}
        << QStringList{"211 Second <1"} << QStringList{"309 g211 d109 Second no0 s1 dn:"} << none << none;

    // Values that do not fit.
    QTest::newRow("channel counts no device has read as none")
        << dev(110, "Huge", "10.0.3.1", 7000, 212, QString(), 0, "100000")
               + dev(111, "Negative", "10.0.3.2", 7000, 212, QString(), 0, "-3")
               + dev(112, "Largest", "10.0.3.3", 7000, 212, QString(), 0, "256")
        << false << false
        << QStringList{"110 Huge 10.0.3.1:7000 admin/pw ch0 login0 p2p: g212",
                       "111 Negative 10.0.3.2:7000 admin/pw ch0 login0 p2p: g212",
                       "112 Largest 10.0.3.3:7000 admin/pw ch256 login0 p2p: g212"}
        << none << none << none << none;
    // 70000 is past 65535. It must give 0 and not the 4464 that cutting it down to 16 bits would
    // leave.
    QTest::newRow("a port beyond 16 bits reads as 0")
        << dev(113, "Wide port", "10.0.3.4", 70000, 213) << false << false
        << QStringList{"113 Wide port 10.0.3.4:0 admin/pw ch1 login0 p2p: g213"} << none << none << none << none;
    // "1e3" is not taken for 1000, and the negative channel number and stream type become 0 like
    // the words do. The elements are still read, under id 0, rather than refused.
    QTest::newRow("numbers that do not parse read as 0")
        << "<Devices DeviceName=\"Words\" IP=\"10.0.3.5\" MediaPort=\"port\" ChannelNum=\"two\" m_nLoginType=\"p2p\" "
           "nID=\"one\" GroupID=\"1e3\" encode=\"0\"/>"
               + QStringLiteral("<Channels ID=\"x\" GroupID=\"-\" DeviceID=\"\" ChannelName=\"c\" number=\"-4\" "
                                "StreamType=\"-1\"/>")
        << false << false << QStringList{"0 Words 10.0.3.5:0 / ch0 login0 p2p: g0"} << none
        << QStringList{"0 g0 d0 c no0 s0 dn:"} << none << none;
    // Bare elements are entries too: each one lands under id 0 with empty texts. The doubled
    // spaces in the expected lines are where the empty names stand.
    QTest::newRow("missing attributes read as empty")
        << "<Devices/><Groups/><Channels/>" << false << false << QStringList{"0  :0 / ch0 login0 p2p: g0"}
        << QStringList{"0  <0"} << QStringList{"0 g0 d0  no0 s0 dn:"} << none << none;
    // Tag names are compared with their case, so "devices" is no device. The Group element is the
    // legacy list, which is passed over here because legacyLayout is false. The extra attributes
    // are put in by replacing the end of the element that dev() returns.
    QTest::newRow("other attributes, other elements and text are passed over")
        << "<devices DeviceName=\"Lower\"/><Unknown nID=\"5\"/>text<!-- note --><Group><NO IP=\"10.0.9.1\"/></Group>"
               + dev(114, "Extra", "10.0.3.6", 7000, 214).replace("/>", " Colour=\"red\" nID2=\"7\"/>")
        << false << false << QStringList{"114 Extra 10.0.3.6:7000 admin/pw ch1 login0 p2p: g214"} << none << none
        << none << none;
    const QString longName(100000, QLatin1Char('N'));
    // 100000 characters have to stay within DeviceListReader::MaxValueLength, or readsRows would
    // already fail at its refusal check. The device and its own group share the name, which does
    // not count as a clash.
    QTest::newRow("a very long name is kept whole")
        << dev(115, longName, "10.0.3.7", 7000, 215) + grp(215, longName, 1) << false << false
        << QStringList{"115 " + longName + " 10.0.3.7:7000 admin/pw ch1 login0 p2p: g215"}
        << QStringList{"215 " + longName + " <1"} << none << none << none;
    // The user name is one character past the limit of 64, the password far past it. Both come
    // back empty while the device itself is kept.
    QTest::newRow("scrambled credentials longer than 64 characters read as empty")
        << "<Devices DeviceName=\"Long secret\" IP=\"10.0.3.8\" MediaPort=\"7000\" nID=\"116\" GroupID=\"216\" "
           "encode=\"1\" UserName=\""
               + QString(65, QLatin1Char('A')) + "\" Password=\"" + QString(4096, QLatin1Char('B')) + "\"/>"
        << false << false << QStringList{"116 Long secret 10.0.3.8:7000 / ch0 login0 p2p: g216"} << none << none
        << none << none;

    // The legacy layout.
    const QString legacy = "<Group>" + legacyRow("Old DVR", "10.0.4.1", 3, "secret", true)
                           + legacyRow("Old Known", "10.0.0.6", 6000, "pw", false)
                           + legacyRow("Old P2P", "XYZabcdefghijk2345", 3, "pw", false) + "</Group>";
    // The same text as in the next row, so that the legacyLayout flag alone makes the difference.
    QTest::newRow("legacy list: passed over in other builds")
        << legacy << false << false << none << none << none << none << none;
    // Old Known is Gate IPC by address and port and is left out. Old DVR's password comes back
    // unscrambled. Old P2P has an id where the address goes: it moves to the P2P field, the
    // address stays empty and the login type becomes 18. The devices come in a list of their own,
    // with id and group 0.
    QTest::newRow("legacy list: new devices for the page to register, known ones skipped")
        << legacy << true << false << none << none << none << none
        << QStringList{"0 Old DVR 10.0.4.1:3 admin/secret ch0 login0 p2p: g0",
                       "0 Old P2P :3 admin/pw ch0 login18 p2p:XYZabcdefghijk2345 g0"};
    // White space and a blank CDATA section do not make a list. The import stops, and device 119,
    // which was read before it, is not left in the result either.
    QTest::newRow("legacy list: one of layout alone is empty too")
        << dev(119, "Before", "10.0.4.4", 7000, 219) + "<Group>\n  <![CDATA[ ]]>\n</Group>" << true << true << none
        << none << none << none << none;
    // The counterpart of the row above: the comment gives no legacy device, yet the import goes
    // on, and device 120 behind it is read.
    QTest::newRow("legacy list: a comment in it is no row, but it is not empty")
        << "<Group><!-- none --></Group>" + dev(120, "Kept", "10.0.4.5", 7000, 220) << true << false
        << QStringList{"120 Kept 10.0.4.5:7000 admin/pw ch1 login0 p2p: g220"} << none << none << none << none;
    // Neither the device before the empty list nor the one after it may be in the result.
    QTest::newRow("legacy list: an empty one stops the import where it stands")
        << dev(117, "Before", "10.0.4.2", 7000, 217) + "<Group/>" + dev(118, "After", "10.0.4.3", 7000, 218)
        << true << true << none << none << none << none << none;
}

void tst_DeviceListImport::readsRows()
{
    QFETCH(QString, body);
    QFETCH(bool, legacyLayout);
    QFETCH(bool, stopped);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, channels);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, legacy);
    using namespace DeviceListImportTest;
    // XML allows one document element, so the row's elements are wrapped here and the bodies can
    // be written without it.
    const DeviceListReader::Result file = DeviceListReader::readData(("<tree>" + body + "</tree>").toUtf8());
    QCOMPARE(file.refusal, XmlRefusal::None);
    DeviceListImport list(file.elements, configured(), treeGroups(), legacyLayout);
    // read() without an argument has to finish in one call: Reading is not an accepted answer
    // here, unlike in readsInTurns.
    QCOMPARE(list.read(), stopped ? DeviceListImport::Progress::Stopped : DeviceListImport::Progress::Read);
    // The maps are compared as text, so a failure shows the values that differ instead of
    // pointers.
    QCOMPARE(describe(list.devices()), devices);
    QCOMPARE(describe(list.groups()), groups);
    QCOMPARE(describe(list.channels()), channels);
    QCOMPARE(describe(list.droppedGroups()), dropped);
    QStringList legacyRead;
    // Legacy devices are compared in the order the import returns them. Their agreement type has
    // no place in describe() and is checked on each device separately.
    for (const DeviceIteminfo *device : list.legacyDevices()) {
        legacyRead << describe(device);
        QCOMPARE(device->AgreementType, LanguageTable::text(584));
    }
    QCOMPARE(legacyRead, legacy);
}

void tst_DeviceListImport::refusedTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<XmlRefusal>("refusal");
    const XmlRefusal malformed = XmlRefusal::Malformed;
    // The base text of the broken variants below. Its first 20 bytes end just after the opening
    // quote of nID, and leaving off the last 7 bytes removes exactly the closing tree tag.
    const QByteArray list = "<tree><Devices nID=\"1\"/><Groups ID=\"2\"/></tree>";
    QTest::newRow("a device list") << list << XmlRefusal::None;
    QTest::newRow("empty") << QByteArray() << malformed;
    // The length is given because the text is not a plain string: 16 bytes take in the control
    // bytes, the 0xff and the literal's closing zero.
    QTest::newRow("not XML") << QByteArray("\x01\x02 not a list \xff", 16) << malformed;
    QTest::newRow("cut off") << list.left(20) << malformed;
    QTest::newRow("unclosed document") << list.left(list.size() - 7) << malformed;
    QTest::newRow("two document elements") << list + "<tree/>" << malformed;
    // The text is well formed but for the entity, and the refusal expected is the one for
    // declarations, not Malformed.
    QTest::newRow("undeclared entity") << QByteArray("<tree><Devices DeviceName=\"&boom;\"/></tree>")
                                       << XmlRefusal::Declarations;
    // The five entities XML itself defines and character references, here A and B, need no
    // declaration. They must stay allowed, since a device name with markup in it is written with
    // them.
    QTest::newRow("predefined entities and character references")
        << QByteArray("<tree><Devices DeviceName=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;\"/></tree>")
        << XmlRefusal::None;
    // A DOCTYPE is enough for the refusal, even when it declares nothing that could expand.
    QTest::newRow("a DTD without entities")
        << QByteArray("<!DOCTYPE tree [<!ELEMENT tree ANY>]><tree/>") << XmlRefusal::Declarations;
    QTest::newRow("an external entity")
        << QByteArray("<!DOCTYPE tree [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tree><Devices DeviceName=\"&x;\"/>"
                      "</tree>")
        << XmlRefusal::Declarations;
    // tree, Group and NO are three levels, the deepest the format uses; the element inside NO is
    // the fourth.
    QTest::newRow("a level below the legacy rows")
        << QByteArray("<tree><Group><NO><deeper/></NO></Group></tree>") << XmlRefusal::TooDeep;
    // The loop includes MaxAttributes itself and so writes one attribute too many. The names
    // differ because XML forbids the same one twice. The value is a bare ">", which is legal
    // inside quotes: a count that took it for the end of the tag would come out too low.
    QTest::newRow("more attributes on one element than the format has room for")
        << [] {
               QByteArray many = "<tree><Devices";
               for (int i = 0; i <= DeviceListReader::MaxAttributes; ++i)
                   many += " a" + QByteArray::number(i) + "=\">\"";
               return many + "/></tree>";
           }()
        << XmlRefusal::TooLarge;
    QTest::newRow("a value longer than the limit")
        << "<tree><Devices DeviceName=\"" + QByteArray(DeviceListReader::MaxValueLength + 1, 'n') + "\"/></tree>"
        << XmlRefusal::TooLarge;
    // Empty elements keep the text small, so that the count is what goes over and not the size.
    QTest::newRow("one device more than the limit")
        << "<tree>" + QByteArray("<Devices/>").repeated(DeviceListReader::MaxDevices + 1) + "</tree>"
        << XmlRefusal::TooLarge;
    // Legacy rows and devices share one limit: MaxDevices rows are still allowed, and the single
    // Devices element after them is the one too many.
    QTest::newRow("one legacy row more than the devices' limit")
        << "<tree><Group>" + QByteArray("<NO/>").repeated(DeviceListReader::MaxDevices) + "</Group>"
               + "<Devices/></tree>"
        << XmlRefusal::TooLarge;
    // Both counts at their limit in one file must pass, so MaxElements has to leave room for the
    // two together. Raising one of these limits can make this row fail.
    QTest::newRow("devices and groups at their limits")
        << "<tree>" + QByteArray("<Devices/>").repeated(DeviceListReader::MaxDevices)
               + QByteArray("<Groups/>").repeated(DeviceListReader::MaxGroups) + "</tree>"
        << XmlRefusal::None;
    QTest::newRow("one group more than the limit")
        << "<tree>" + QByteArray("<Groups/>").repeated(DeviceListReader::MaxGroups + 1) + "</tree>"
        << XmlRefusal::TooLarge;
    // The tree element counts as well: with MaxElements children the total is one over. Elements
    // the import does not know count like the others.
    QTest::newRow("more elements than the limit")
        << "<tree>" + QByteArray("<x/>").repeated(DeviceListReader::MaxElements) + "</tree>" << XmlRefusal::TooLarge;
    // Each entity is ten references to the one before it: l1 stands for 10 words, l2 for 100 and
    // l9 for 1000000000, from a text of roughly a kilobyte. It has to be refused at the
    // declarations, before anything is expanded.
    QByteArray laughs = "<!DOCTYPE tree [<!ENTITY l0 \"laugh\">";
    for (int i = 1; i < 10; ++i) {
        const QString ten = QStringLiteral("&l%1;").arg(i - 1).repeated(10);
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(ten).toUtf8();
    }
    laughs += "]><tree><Devices DeviceName=\"&l9;\"/></tree>";
    QTest::newRow("entities that expand a billionfold") << laughs << XmlRefusal::Declarations;
    // Padding with spaces up to the limit, and one byte past it.
    const QByteArray open = "<tree>";
    const QByteArray close = "</tree>";
    // The two tags take 13 bytes, and the rest up to MaxBytes is filled with spaces. Spaces are
    // neither elements nor values of an attribute, so the size is the one limit these rows touch.
    const qint64 room = DeviceListReader::MaxBytes - open.size() - close.size();
    QTest::newRow("at the size limit") << open + QByteArray(int(room), ' ') + close << XmlRefusal::None;
    QTest::newRow("one byte over the size limit") << open + QByteArray(int(room) + 1, ' ') + close
                                                  << XmlRefusal::TooLarge;
}

void tst_DeviceListImport::refusedTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(XmlRefusal, refusal);
    const DeviceListReader::Result read = DeviceListReader::readData(text);
    QCOMPARE(read.refusal, refusal);
    // A refusal must leave no elements behind, so a caller cannot go on with the part read before
    // the fault was found.
    if (refusal != XmlRefusal::None)
        QVERIFY(read.elements.isEmpty());
}

void tst_DeviceListImport::readsInTurns()
{
    using namespace DeviceListImportTest;
    // A turn of no length reads one element; the result is that of one read.
    QString body = "<tree>";
    for (int i = 0; i < 5; ++i)
        body += dev(800 + i, QStringLiteral("Turn %1").arg(i), QStringLiteral("10.0.5.%1").arg(i + 1), 7000, 810 + i)
                + grp(810 + i, QStringLiteral("Turn %1").arg(i), 1);
    // Device 805 is the recorder again. Its group 815 has no element of its own in the text and is
    // still reported as dropped, on the strength of the device's GroupID.
    body += dev(805, "Skipped", "10.0.0.5", 6000, 815) + grp(816, "Below skipped", 815) + "</tree>";
    const DeviceListReader::Result file = DeviceListReader::readData(body.toUtf8());
    QCOMPARE(file.elements.size(), 12);
    DeviceListImport list(file.elements, configured(), treeGroups(), false);
    // Starts at 1 because the last call answers Read and ends the loop uncounted: twelve elements
    // make eleven calls with Reading and one more.
    int turns = 1;
    while (list.read(0) == DeviceListImport::Progress::Reading)
        ++turns;
    QCOMPARE(turns, file.elements.size());
    QCOMPARE(list.devices().size(), 5);
    QCOMPARE(list.groups().size(), 5);
    // The group below the skipped device's went once the last element was read.
    QCOMPARE(describe(list.droppedGroups()), (QStringList{"815->805", "816->0"}));

    // The null entry under id 1 stands for what the caller's map held before. After handOver() it
    // must be gone, which shows that the map is replaced and not added to.
    QMap<qulonglong, DeviceIteminfo *> devices{{1, nullptr}};
    QMap<qulonglong, ktGroupData *> groups;
    QMap<qulonglong, ktChannelData *> channels;
    list.handOver(devices, groups, channels);
    QCOMPARE(devices.size(), 5);
    QVERIFY(!devices.contains(1));
    QCOMPARE(groups.size(), 5);
    // Once handed over, the import holds nothing more. The objects now belong to the maps, so the
    // test deletes them; the channels' map stays empty because the text has no channels.
    QVERIFY(list.isEmpty());
    qDeleteAll(devices);
    qDeleteAll(groups);
}

void tst_DeviceListImport::exportedDevicesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<int>("loginType");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // What the import should read, kept apart from the password written, because one that is too
    // long goes into the file as an empty one.
    QTest::addColumn<QString>("readPassword");
    QTest::newRow("plain") << "Hall" << "" << 0 << "admin" << "Record#2024" << "Record#2024";
    QTest::newRow("markup and quotes in the name") << "<a & \"b\" 'c'>" << "" << 0 << "admin" << "pw" << "pw";
    QTest::newRow("non-Latin name") << QString::fromUtf8("Вход 入口") << "" << 0 << "admin" << "pw" << "pw";
    QTest::newRow("P2P device") << "Remote" << "ZX0123456789" << 4 << "admin" << "pw" << "pw";
    // The longest password that survives. Its scrambled form still fits the 64 characters the
    // import accepts for a credential.
    QTest::newRow("a password of 32 bytes is kept") << "Hall" << "" << 0 << "admin" << QString(32, QLatin1Char('p'))
                                                    << QString(32, QLatin1Char('p'));
    QTest::newRow("a password of 33 bytes is written empty") << "Hall" << "" << 0 << "admin"
                                                             << QString(33, QLatin1Char('p')) << "";
    // The limit counts bytes, not characters: 17 times two bytes in UTF-8 are 34, over the 32
    // allowed.
    QTest::newRow("17 two-byte characters are written empty")
        << "Hall" << "" << 0 << "admin" << QString(17, QChar(0x00e9)) << "";
}

// Writes one device, reads the text back through the reader and the import and compares field by
// field. The search for the plain password leaves out those under four characters: a short one
// such as "pw" could turn up in the text by chance.
void tst_DeviceListImport::exportedDevicesReadBack()
{
    QFETCH(QString, name);
    QFETCH(QString, p2pId);
    QFETCH(int, loginType);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, readPassword);
    DeviceIteminfo device(false);
    device.ID = 42;
    device.GroupID = 43;
    device.Name = name;
    device.Address = QStringLiteral("10.0.6.1");
    device.Port = 7000;
    // Deliberately not the value of Port, so that writing the wrong one of the two would show in
    // the comparison.
    device.MediaPort = 7001;
    device.User = user;
    device.Password = password;
    device.ChannelNum = 8;
    device.FactoryType = 2;
    device.AgreementType = QStringLiteral("Dahua");
    device.EquipmentType = QStringLiteral("NVR");
    device.P2PID = p2pId;
    device.LoginType = loginType;
    DeviceListExport file;
    file.addDevices({&device});
    const QByteArray text = file.text();
    QVERIFY2(!text.startsWith("<?xml"), text.constData());
    // Nothing in the file is the plain password.
    QVERIFY(password.size() < 4 || !text.contains(password.toUtf8()));

    const DeviceListReader::Result imported = DeviceListReader::readData(text);
    QCOMPARE(imported.refusal, XmlRefusal::None);
    // With no known devices and no taken names nothing can be skipped or renamed, so any
    // difference comes from the writing or the reading.
    DeviceListImport list(imported.elements, {}, {}, false);
    QCOMPARE(list.read(), DeviceListImport::Progress::Read);
    QCOMPARE(list.devices().size(), 1);
    // The id has to survive as well, since the device is looked up by it. value() gives null for a
    // missing key, hence the check before the first use.
    const DeviceIteminfo *read = list.devices().value(42);
    QVERIFY(read != nullptr);
    QCOMPARE(read->Name, name);
    QCOMPARE(read->Address, device.Address);
    // The port the device logs in on travels; the media port does not.
    QCOMPARE(read->Port, device.Port);
    QCOMPARE(read->User, user);
    QCOMPARE(read->Password, readPassword);
    QCOMPARE(read->ChannelNum, 8);
    QCOMPARE(read->FactoryType, 2);
    QCOMPARE(read->AgreementType, device.AgreementType);
    QCOMPARE(read->EquipmentType, device.EquipmentType);
    QCOMPARE(read->P2PID, p2pId);
    // The exported device never had this flag set here, so the import has to work it out from the
    // id.
    QCOMPARE(read->m_bHasP2PID, !p2pId.isEmpty());
    QCOMPARE(read->LoginType, loginType);
    QCOMPARE(read->GroupID, qint64(43));
}

void tst_DeviceListImport::exportLeavesCustomGroupsOut()
{
    using namespace DeviceListImportTest;
    ktGroupData root;
    root.m_id = 1;
    root.setName(QStringLiteral("Root"));
    // The custom branch: this group below the root and Tour below it. Neither may be in the file,
    // and neither may the channel placed in Tour.
    ktGroupData customRoot;
    customRoot.m_id = 2;
    customRoot.m_parentId = 1;
    customRoot.setItemType(2);
    customRoot.setName(QStringLiteral("Custom"));
    ktGroupData tour;
    tour.m_id = 14;
    tour.m_parentId = 2;
    tour.m_groupType = 2;
    tour.setName(QStringLiteral("Tour"));
    ktGroupData site;
    site.m_id = 10;
    site.m_parentId = 1;
    site.setName(QStringLiteral("Site"));
    ktChannelData kept;
    kept.m_id = 20;
    kept.m_groupId = 10;
    kept.m_deviceId = 5;
    kept.m_channelNo = 3;
    kept.m_streamType = 1;
    kept.setName(QStringLiteral("Door"));
    ktChannelData copy;
    copy.m_id = 21;
    copy.m_groupId = 14;
    copy.setName(QStringLiteral("Door copy"));
    ktChannelData orphan;
    orphan.m_id = 22;
    // No group has the id 99, so the lookup below answers null for it. The channel is still
    // expected in the file: a missing group does not make it a custom one.
    orphan.m_groupId = 99;
    orphan.setName(QStringLiteral("No group"));
    const QList<ktGroupData *> groups{&root, &customRoot, &tour, &site};
    const QMap<qulonglong, ktChannelData *> channels{{20, &kept}, {21, &copy}, {22, &orphan}};
    // Serves as the lookup handed to the export, which finds a channel's group by id. It has to
    // outlive the call because the lambda holds it by reference.
    QMap<qulonglong, const ktGroupData *> byId;
    for (const ktGroupData *group : groups)
        byId.insert(group->m_id, group);

    DeviceListExport file;
    DeviceListExport::appendGroupsAndChannels(file.document(), file.root(), groups, channels,
                                              [&byId](qulonglong id) { return byId.value(id, nullptr); });
    QDomDocument document;
    // The raw XML is looked at before the import, since the import drops the root group and would
    // hide whether it was written.
    QVERIFY(document.setContent(file.text()));
    QStringList tags;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    // The two groups are the root and Site, the two channels Door and No group. Groups come ahead
    // of channels.
    QCOMPARE(tags, (QStringList{"Groups", "Groups", "Channels", "Channels"}));
    const DeviceListReader::Result read = DeviceListReader::readData(file.text());
    QCOMPARE(read.refusal, XmlRefusal::None);
    DeviceListImport list(read.elements, {}, {}, false);
    QCOMPARE(list.read(), DeviceListImport::Progress::Read);
    // The root is written but never read back as a new group.
    QCOMPARE(describe(list.groups()), QStringList{"10 Site <1"});
    // The orphan keeps its group number 99 through both directions. The fields it was never given
    // read back as 0.
    QCOMPARE(describe(list.channels()),
             (QStringList{"20 g10 d5 Door no3 s1 dn:", "22 g99 d0 No group no0 s0 dn:"}));
}

// Supplies main() with an application object for the test class. The moc include after it is
// needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_DeviceListImport)
#include "tst_devicelistimport.moc"
