#include "comm/channelrules.h"

#include <QtTest>

// The channel rules of a device session without a session: a device's kind
// and counts from its login, its channels' default names, the user's rights
// and the names the device keeps for its channels.
class tst_ChannelRules : public QObject
{
    Q_OBJECT
private slots:
    void deviceKindText_data();
    void deviceKindText();
    void countsChanged_data();
    void countsChanged();
    void cameraChannelStatus();
    void defaultChannelName_data();
    void defaultChannelName();
    void rights_data();
    void rights();
    void osdChannelNames();
    void osdChannelNamesWritten();
    void channelListNames_data();
    void channelListNames();
    void nameKey();
};

void tst_ChannelRules::deviceKindText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 recorder") << 0 << "DVR";
    QTest::newRow("1 hybrid recorder") << 1 << "DVR";
    QTest::newRow("2 recorder") << 2 << "DVR";
    QTest::newRow("3 network recorder") << 3 << "NVR";
    QTest::newRow("4 camera") << 4 << "IPC";
    QTest::newRow("5 has no name") << 5 << "Unknown";
    QTest::newRow("6 IP recorder") << 6 << "DVR";
    QTest::newRow("7 switch") << 7 << "SWITCH";
    QTest::newRow("10 before a login") << 10 << "Unknown";
}

void tst_ChannelRules::deviceKindText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCOMPARE(ChannelRules::deviceKindText(kind), text);
}

void tst_ChannelRules::countsChanged_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("storedChannels");
    QTest::addColumn<int>("storedAnalog");
    QTest::addColumn<bool>("changed");
    QTest::newRow("same counts") << 16 << 4 << 16 << 4 << false;
    QTest::newRow("more channels") << 32 << 4 << 16 << 4 << true;
    QTest::newRow("fewer analog channels") << 16 << 0 << 16 << 4 << true;
    QTest::newRow("no connection tells nothing") << -1 << 0 << 16 << 4 << false;
    QTest::newRow("no channels tells nothing") << 0 << 0 << 16 << 4 << false;
    QTest::newRow("first count of a new device") << 1 << 0 << 0 << 0 << true;
}

void tst_ChannelRules::countsChanged()
{
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(int, storedChannels);
    QFETCH(int, storedAnalog);
    QFETCH(bool, changed);
    QCOMPARE(ChannelRules::channelCountsChanged(channels, analog, storedChannels, storedAnalog), changed);
    QCOMPARE(ChannelRules::isChannelCount(channels), channels > 0);
}

void tst_ChannelRules::cameraChannelStatus()
{
    QCOMPARE(ChannelRules::cameraChannelStatus(true), 2);
    QCOMPARE(ChannelRules::cameraChannelStatus(false), -1);
}

void tst_ChannelRules::defaultChannelName_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("plainNumbers");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<QString>("name");
    QTest::newRow("camera") << 0 << false << 4 << 1 << 0 << "CH1";
    QTest::newRow("NVR channels") << 4 << false << 3 << 8 << 0 << "CH5";
    QTest::newRow("recorder of kind 0 counts every channel") << 5 << false << 0 << 8 << 4 << "CH6";
    QTest::newRow("IP recorder channel") << 2 << false << 6 << 8 << 0 << "IP_CH3";
    QTest::newRow("hybrid: analog channel") << 3 << false << 1 << 8 << 4 << "CH4";
    QTest::newRow("hybrid: first IP channel after the analog") << 4 << false << 1 << 8 << 4 << "IP_CH1";
    QTest::newRow("hybrid: last IP channel") << 7 << false << 1 << 8 << 4 << "IP_CH4";
    QTest::newRow("plain numbers for an IP channel") << 4 << true << 1 << 8 << 4 << "CH5";
    QTest::newRow("plain numbers for an IP recorder") << 2 << true << 6 << 8 << 0 << "CH3";
}

void tst_ChannelRules::defaultChannelName()
{
    QFETCH(int, index);
    QFETCH(bool, plainNumbers);
    QFETCH(int, kind);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(QString, name);
    QCOMPARE(ChannelRules::defaultChannelName(index, plainNumbers, kind, channels, analog), name);
}

void tst_ChannelRules::rights_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<quint32>("preview");
    QTest::addColumn<quint32>("previewEx0");
    QTest::addColumn<quint32>("previewEx7");
    QTest::addColumn<quint32>("ptzEx1");
    QTest::addColumn<bool>("userPreview");
    QTest::addColumn<bool>("userPtz");
    QTest::newRow("no device information: no rights") << QJsonObject() << 0u << 0u << 0u << 0u << false << false;
    QTest::newRow("words and flags")
        << QJsonObject{{"PreviewChannel", 0x0F}, {"UserPreview", true}, {"UserPtzControl", 1},
                       {"PtzControlChannel_Ex", QJsonArray{0, 0x100}}}
        << 0x0Fu << 0u << 0u << 0x100u << true << true;
    QTest::newRow("every bit as -1") << QJsonObject{{"PreviewChannel", -1}, {"UserPreview", 0}}
                                     << 0xFFFFFFFFu << 0u << 0u << 0u << false << false;
    QTest::newRow("only eight extension words")
        << QJsonObject{{"PreviewChannel_EX", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9}}} << 0u << 1u << 8u << 0u
        << false << false;
    QTest::newRow("other member names are not read")
        << QJsonObject{{"previewchannel", 3}, {"PtzControlChannel_EX", QJsonArray{0, 1}}} << 0u << 0u << 0u
        << 0u << false << false;
}

void tst_ChannelRules::rights()
{
    QFETCH(QJsonObject, info);
    QFETCH(quint32, preview);
    QFETCH(quint32, previewEx0);
    QFETCH(quint32, previewEx7);
    QFETCH(quint32, ptzEx1);
    QFETCH(bool, userPreview);
    QFETCH(bool, userPtz);
    const DeviceChannelRights rights = ChannelRules::rightsOf(info);
    QCOMPARE(rights.PreviewChannel, preview);
    QCOMPARE(rights.PreviewChannel_EX[0], previewEx0);
    QCOMPARE(rights.PreviewChannel_EX[7], previewEx7);
    QCOMPARE(rights.PtzControlChannel_Ex[1], ptzEx1);
    QCOMPARE(rights.UserPreview, userPreview);
    QCOMPARE(rights.UserPtzControl, userPtz);
    QCOMPARE(rights.UserBackup, false);
}

void tst_ChannelRules::osdChannelNames()
{
    const QJsonObject channelInfo{
        {"CH1", QJsonObject{{"name", QJsonObject{{"text", "Door"}, {"enable", true}}}}},
        {"CH2", QJsonObject{{"name", QJsonObject()}}},
        {"IP_CH1", QJsonObject{{"time", QJsonObject{{"enable", true}}}}},
        {"IP_CH2", QJsonObject{{"name", QJsonObject{{"enable", false}}}}},
    };
    const QMap<QString, QString> names = ChannelRules::osdChannelNames(channelInfo);
    // A channel without a name object has none; one with only other
    // members has an empty name.
    QCOMPARE(names, (QMap<QString, QString>{{"CH1", "Door"}, {"IP_CH2", ""}}));
}

void tst_ChannelRules::osdChannelNamesWritten()
{
    const QJsonObject channelInfo{
        {"CH1", QJsonObject{{"name", QJsonObject{{"text", "Door"}, {"enable", true}}}, {"pos", 3}}},
        {"CH2", QJsonObject{{"name", QJsonObject{{"text", "Yard"}}}}},
    };
    const QJsonObject written =
        ChannelRules::withOsdChannelNames(channelInfo, QMap<QString, QString>{{"CH1", "Gate"}, {"CH3", "New"}});
    // The other members of a channel stay as the device sent them.
    QCOMPARE(written.value("CH1").toObject(),
             (QJsonObject{{"name", QJsonObject{{"text", "Gate"}, {"enable", true}}}, {"pos", 3}}));
    QCOMPARE(written.value("CH2").toObject(), channelInfo.value("CH2").toObject());
    QCOMPARE(written.value("CH3").toObject(), (QJsonObject{{"name", QJsonObject{{"text", "New"}}}}));
}

void tst_ChannelRules::channelListNames_data()
{
    QTest::addColumn<QJsonArray>("list");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("short names") << QJsonArray{QJsonObject{{"ChnName", "A"}}, QJsonObject{{"ChnName", "B"}}}
                                 << QStringList{"A", "B"};
    QTest::newRow("flag 165: the new name")
        << QJsonArray{QJsonObject{{"NewNameFlag", 165}, {"NewChName", "Long name"}, {"ChnName", "Long"}}}
        << QStringList{"Long name"};
    QTest::newRow("another flag: the short name")
        << QJsonArray{QJsonObject{{"NewNameFlag", 1}, {"NewChName", "X"}, {"ChnName", "B"}}} << QStringList{"B"};
    QTest::newRow("an element without a name is an empty one")
        << QJsonArray{QJsonObject(), QJsonObject{{"ChnName", "C"}}} << QStringList{"", "C"};
    QTest::newRow("empty list") << QJsonArray() << QStringList();
}

void tst_ChannelRules::channelListNames()
{
    QFETCH(QJsonArray, list);
    QFETCH(QStringList, names);
    const QMap<int, QString> read = ChannelRules::channelListNames(list);
    QCOMPARE(read.keys().size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(read.value(i), names.at(i));
}

void tst_ChannelRules::nameKey()
{
    // A name is written back to the member it is read from.
    QCOMPARE(ChannelRules::nameKeyOf(QJsonObject{{"NewNameFlag", 165}}), QString("NewChName"));
    QCOMPARE(ChannelRules::nameKeyOf(QJsonObject{{"NewNameFlag", 164}}), QString("ChnName"));
    QCOMPARE(ChannelRules::nameKeyOf(QJsonObject{{"NewNameFlag", "165"}}), QString("ChnName"));
    QCOMPARE(ChannelRules::nameKeyOf(QJsonObject()), QString("ChnName"));
}

QTEST_APPLESS_MAIN(tst_ChannelRules)
#include "tst_channelrules.moc"
