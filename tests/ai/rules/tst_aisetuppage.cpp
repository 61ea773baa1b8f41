// What the AI rule editor pages share: the channel records read from the
// device's Range and Get replies, the channel a form shows, the write-back of
// a form, the Set envelope, the page colours and the delete-button row.

#include "ai/rules/aisetuppage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Runs the AiSetupPage functions on small hand-written JSON texts and maps, with no page and no
// window. The tests follow the life of a channel record: it is read from a reply into a map, a
// channel is chosen from the map's keys, the form is written back into the record, and the records
// are wrapped into a Set body. The per-item work is done by callbacks, which the tests replace
// with simple ones of known result. Each test builds its own map, so the order of the tests does
// not matter.
QJsonObject pageJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Callback for readGetReply() that turns an item's JSON value into the stored one. It accepts
// every item unchanged, so whatever is absent from the map afterwards was dropped by
// readGetReply() itself.
QVariant keepValue(const QString &, const QJsonValue &value)
{
    return value.toVariant();
}

} // namespace

class tst_AiSetupPage : public QObject
{
    Q_OBJECT

private slots:
    void envelopes();
    void rangeReply_data();
    void rangeReply();
    void getReply_data();
    void getReply();
    void chooseChannel_data();
    void chooseChannel();
    void storeRecord_data();
    void storeRecord();
    void setBody();
    void background_data();
    void background();
    void deleteButtons_data();
    void deleteButtons();
};

void tst_AiSetupPage::envelopes()
{
    // Both sides are JSON objects, so the order of keys in the literals does not matter. The plain
    // request carries page_type alone; setEnvelope() puts channel_info beside it.
    QCOMPARE(AiSetupPage::requestBody(), pageJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig"}})"));
    QCOMPARE(AiSetupPage::setEnvelope(pageJson(R"({"CH1":{"switch":true}})")),
             pageJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig","channel_info":{"CH1":{"switch":true}}}})"));
}

// The "read" column is the value returned and "channels" the keys left in a map that held CH7
// before the call.
void tst_AiSetupPage::rangeReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("skipReason");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("channels");
    // String order puts CH10 before CH2, since '1' sorts before '2'. CH10 offers no items and
    // still gets a record.
    const QByteArray three = R"({"data":{"channel_info":{"items":{
        "CH2":{"items":{"switch":{}}},"CH10":{"items":{}},"CH1":{"items":{"switch":{},"sensitivity":{"min":1,"max":5}}}}}}})";
    QTest::newRow("channels in string order") << three << false << true
                                              << QStringList{"CH1", "CH10", "CH2"};
    // Without channel_info the call returns false and leaves the map alone, so CH7 survives.
    QTest::newRow("empty reply keeps the earlier map") << QByteArray("{}") << false << false
                                                       << QStringList{"CH7"};
    // An empty channel_info is an answer nevertheless: the call returns true and CH7 goes.
    QTest::newRow("empty channel_info empties it") << QByteArray(R"({"data":{"channel_info":{"items":{}}}})")
                                                   << false << true << QStringList{};
    const QByteArray reason = R"({"data":{"channel_info":{"items":{"CH1":{"reason":"busy"},"CH2":{"items":{}}}}}})";
    QTest::newRow("a channel with reason is kept") << reason << false << true << QStringList{"CH1", "CH2"};
    QTest::newRow("or skipped where the page asks") << reason << true << true << QStringList{"CH2"};
}

void tst_AiSetupPage::rangeReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, skipReason);
    QFETCH(bool, read);
    QFETCH(QStringList, channels);
    AiSetupPage::RangeMap map;
    map.insert(QStringLiteral("CH7"), AiSetupPage::RangeRecord());
    QCOMPARE(AiSetupPage::readRangeReply(QJsonDocument::fromJson(reply).object(), map, {}, skipReason), read);
    QCOMPARE(map.keys(), channels);
    // Only the three-channel row describes items for CH1; the size check keeps out the row where
    // CH1 has just a reason. The keys come back sorted, sensitivity before switch, unlike in the
    // reply.
    if (map.contains(QStringLiteral("CH1")) && !skipReason && channels.size() == 3) {
        QCOMPARE(map.value(QStringLiteral("CH1")).keys(), (QStringList{"sensitivity", "switch"}));
        QCOMPARE(map.value(QStringLiteral("CH1")).value(QStringLiteral("sensitivity")).value("max").toInt(), 5);
    }
}

void tst_AiSetupPage::getReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("channels");
    // A Get reply has its channels directly below channel_info, without the "items" level of a
    // Range reply. CH2 is dropped whole, including the switch value that came with its reason.
    QTest::newRow("reason channels are left out")
        << QByteArray(R"({"data":{"channel_info":{"CH1":{"switch":true},"CH2":{"reason":"offline","switch":false}}}})")
        << true << QStringList{"CH1"};
    // A reply in which every channel failed still counts as read, so the earlier CH7 is replaced
    // by an empty map.
    QTest::newRow("every channel with reason")
        << QByteArray(R"({"data":{"channel_info":{"CH1":{"reason":"x"},"CH2":{"reason":"y"}}}})") << true
        << QStringList{};
    QTest::newRow("empty reply keeps the earlier map") << QByteArray("{}") << false << QStringList{"CH7"};
}

void tst_AiSetupPage::getReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, read);
    QFETCH(QStringList, channels);
    AiSetupPage::GetMap map;
    map.insert(QStringLiteral("CH7"), QVariantMap{{QStringLiteral("switch"), true}});
    QCOMPARE(AiSetupPage::readGetReply(QJsonDocument::fromJson(reply).object(), map, keepValue), read);
    QCOMPARE(map.keys(), channels);
    // qAsConst keeps the loop from detaching the implicitly shared map.
    for (const QVariantMap &record : qAsConst(map))
        QVERIFY(!record.contains(QStringLiteral("reason")));
}

void tst_AiSetupPage::chooseChannel_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("chosen");
    // Same string order as the keys of the channel maps, so "first" means CH1.
    const QStringList keys{"CH1", "CH10", "CH2"};
    QTest::newRow("first in key order") << QString() << QString() << keys << "CH1";
    QTest::newRow("current kept over a refresh") << QString() << "CH2" << keys << "CH2";
    // CH3 is not among the keys, so the choice falls back to the first one.
    QTest::newRow("current no longer offered") << QString() << "CH3" << keys << "CH1";
    // A wanted channel beats the current one even while the current one is still offered.
    QTest::newRow("the wanted one") << "CH10" << "CH2" << keys << "CH10";
    // With no keys the result is an empty string; the current channel is not carried on.
    QTest::newRow("no channels") << QString() << "CH2" << QStringList() << QString();
}

void tst_AiSetupPage::chooseChannel()
{
    QFETCH(QString, wanted);
    QFETCH(QString, current);
    QFETCH(QStringList, keys);
    QFETCH(QString, chosen);
    QCOMPARE(AiSetupPage::chooseChannel(wanted, current, keys), chosen);
}

void tst_AiSetupPage::storeRecord_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QVariantMap>("stored");
    const QVariantMap sent{{"switch", false}, {"sensitivity", 3}, {"mode", QStringLiteral("Fast")}};
    // An item is overwritten only if the record holds it and the Range offers it. Here all three
    // qualify: false becomes true, 3 becomes 9, and "Fast" comes back as the old value.
    QTest::newRow("offered keys take the form")
        << sent << QStringList{"switch", "sensitivity", "mode"}
        << QVariantMap{{"switch", true}, {"sensitivity", 9}, {"mode", QStringLiteral("Fast")}};
    // no row was filled for "sensitivity": its control holds another channel's value
    QTest::newRow("a key the Range does not offer keeps its Get value")
        << sent << QStringList{"switch", "mode"}
        << QVariantMap{{"switch", true}, {"sensitivity", 3}, {"mode", QStringLiteral("Fast")}};
    // The form would give 9 for sensitivity, but the record has no such key, so none may appear.
    QTest::newRow("keys are never added") << QVariantMap{{"switch", false}} << QStringList{"switch", "sensitivity"}
                                          << QVariantMap{{"switch", true}};
    QTest::newRow("empty record stays empty") << QVariantMap() << QStringList{"switch"} << QVariantMap();
}

void tst_AiSetupPage::storeRecord()
{
    QFETCH(QVariantMap, record);
    QFETCH(QStringList, offered);
    QFETCH(QVariantMap, stored);
    AiSetupPage::GetMap map;
    map.insert(QStringLiteral("CH1"), record);
    // Stands in for the controls of a page: it returns values that differ from the records for two
    // items and the old value for the rest, so each overwrite can be seen.
    const auto form = [](const QString &item, const QVariant &old) -> QVariant {
        if (item == QLatin1String("switch"))
            return true;
        if (item == QLatin1String("sensitivity"))
            return 9;
        return old;
    };
    AiSetupPage::storeRecord(map, QStringLiteral("CH1"), offered, form);
    QCOMPARE(map.value(QStringLiteral("CH1")), stored);
    // a channel without a record gets none
    AiSetupPage::storeRecord(map, QStringLiteral("CH2"), offered, form);
    // Looking CH2 up with the map's operator[] would have inserted an empty record; this check
    // catches that.
    QVERIFY(!map.contains(QStringLiteral("CH2")));
}

void tst_AiSetupPage::setBody()
{
    AiSetupPage::GetMap map;
    map.insert(QStringLiteral("CH2"), QVariantMap{{"switch", true}, {"unknown", 4}});
    map.insert(QStringLiteral("CH1"), QVariantMap{{"switch", false}});
    // An Undefined value put into a QJsonObject leaves no key behind. This is how a page keeps an
    // item out of the Set body, here "unknown" with its value 4.
    const auto write = [](const QString &item, const QVariant &value) {
        return item == QLatin1String("switch") ? QJsonValue(value.toBool()) : QJsonValue(QJsonValue::Undefined);
    };
    QCOMPARE(AiSetupPage::buildSetBody(map, write),
             pageJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig",
                         "channel_info":{"CH1":{"switch":false},"CH2":{"switch":true}}}})"));
    // No records still give a complete envelope, with channel_info as an empty object.
    QCOMPARE(AiSetupPage::buildSetBody(AiSetupPage::GetMap(), write),
             pageJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig","channel_info":{}}})"));
}

void tst_AiSetupPage::background_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("dark") << true << false << QColor(119, 119, 119);
    QTest::newRow("dark wins over grey") << true << true << QColor(119, 119, 119);
    QTest::newRow("grey") << false << true << QColor(185, 185, 185);
    QTest::newRow("neither") << false << false << QColor(214, 226, 236);
}

void tst_AiSetupPage::background()
{
    QFETCH(bool, dark);
    QFETCH(bool, grey);
    QFETCH(QColor, colour);
    QCOMPARE(AiSetupPage::pageBackground(dark, grey), colour);
}

// Both rows follow side = (width - 180) / 2 in whole numbers and top = height + 36: 320 gives 70
// and 641 gives 230, the half pixel being dropped; 240 gives 276.
void tst_AiSetupPage::deleteButtons_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("top");
    QTest::newRow("placeholder") << QSize(320, 240) << 70 << 276;
    QTest::newRow("odd width") << QSize(641, 360) << 230 << 396;
}

void tst_AiSetupPage::deleteButtons()
{
    QFETCH(QSize, picture);
    QFETCH(int, side);
    QFETCH(int, top);
    // QMargins takes left, top, right, bottom. Equal sides centre the row, and nothing is added
    // below it.
    QCOMPARE(AiSetupPage::deleteButtonMargins(picture), QMargins(side, top, side, 0));
}

QTEST_GUILESS_MAIN(tst_AiSetupPage)
#include "tst_aisetuppage.moc"
