// devsim's statistics of the AI functions over HTTP: which channels count
// crossings and offer heat maps (both channel names of an IP channel), the
// counts of each report type, generated the same every time or fixed by
// `ai_stats`, a channel without the function, the space map's picture and
// grid, face statistics from the store's matched snapshots, object counts
// per interval, and `ai_fail` on a statistics path.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

const char kStatsPassword[] = "Stats2024!";
const char kStatsDevice[] = "statsnvr";
const int kStatsWaitMs = TestTimeScale::ms(20000);

// Each of the three channels stands for one situation: channel 1 has crossing counts and heat
// maps, channel 2 a listed heat map type of 0 and no crossing counts, channel 3 no statistics
// entry. channelsOffered, fixedAndFailed and spaceMap rely on that split.
QJsonObject statsConfig()
{
    const QJsonObject statistics{{"channels", QJsonObject{{"CH1", QJsonObject{{"ai_cross_count", true}, {"heat_map_type", 1}}},
                                                          {"CH2", QJsonObject{{"heat_map_type", 0}}}}}};
    // Every snapshot is matched, so each face record carries group 1 or 2, which
    // faceStatisticsFromSnapshots requires. Channels count from 1 here but from 0 in the requests'
    // "Chn" lists: channel 1 is asked for as 0.
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}},
                                               QJsonObject{{"Id", 2}, {"Name", "Visitors"}}}},
                         {"faces_per_group", 3},
                         {"snapshots", QJsonObject{{"per_hour", 6}, {"matched_percent", 100}, {"channels", QJsonArray{1}}}},
                         {"statistics", statistics}};
    return QJsonObject{{"devices", QJsonArray{QJsonObject{{"id", kStatsDevice},
                                                          {"name", "Stats NVR"},
                                                          {"class", "nvr"},
                                                          {"channels", 3},
                                                          {"ai", ai},
                                                          // Snapshots are taken while the channel records: yesterday morning.
                                                          {"recordings", QJsonArray{QJsonObject{
                                                              {"days", QJsonArray{1}}, {"channels", QJsonArray{1}},
                                                              {"spans", QJsonArray{QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}}}}}}},
                                                          {"users", QJsonArray{DevsimProcess::user("admin", kStatsPassword)}}}}}};
}

// Walks a path of object keys. A missing key, or a step into something that is no object, gives
// Undefined, and toInt() or toBool() then return their default. A check for 0 or false therefore
// needs another default, such as -1 or true, to notice a missing member.
QJsonValue member(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &step : path.split('/', Qt::SkipEmptyParts))
        current = current.toObject().value(step);
    return current;
}

// Wraps one channel's fields as the body of a "Set" request: query("CH1", f) gives
// "data/channel_info/CH1" = f beside "version". The key may be either name of an IP channel.
QJsonObject query(const QString &key, const QJsonObject &fields)
{
    return QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"channel_info", QJsonObject{{key, fields}}}}}};
}

// open() has to succeed before post() is used: it fills the headers that post() sends and connects
// http. The protocol client is a member so that the login which supplied token and cookie lasts as
// long as the session using them.
struct StatsHttp
{
    ProtocolClient client;
    HttpConnection http;
    QByteArray headers;

    bool open(DevsimProcess &devsim)
    {
        if (!client.connectTo(devsim.devicePort(kStatsDevice)))
            return false;
        const QJsonObject session = client.login("admin", kStatsPassword).value("http").toObject();
        headers = "X-csrftoken: " + session.value("token").toString().toLatin1()
            + "\r\nCookie: " + session.value("cookie").toString().toLatin1() + "\r\n";
        return http.open(devsim.httpPort(kStatsDevice));
    }
    // A status other than 200 comes back as {"status": code}, so a caller's check of "result" or
    // of a member below "data" fails on a missing value and the body is not parsed.
    QJsonObject post(const QString &path, const QJsonObject &body)
    {
        const HttpConnection::Reply reply = http.post(path.toLatin1() + "?t=1", QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                      headers, kStatsWaitMs);
        return reply.status == 200 ? reply.json() : QJsonObject{{"status", reply.status}};
    }
};

} // namespace

// The slots run in declared order against one simulator, so values set by `ai_stats` can still be
// in force in a later slot. fixedAndFailed clears its own; what spaceMap and objectCounts set
// belongs to kinds that no later slot reads.
class tst_DevsimAiStats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void channelsOffered();
    void countsByReportType_data();
    void countsByReportType();
    void fixedAndFailed();
    void spaceMap();
    void faceStatisticsFromSnapshots();
    void objectCounts();

private:
    // Adds the device to the command, so callers leave it out. The command is taken by value
    // because the key is inserted into it.
    QJsonObject control(QJsonObject command)
    {
        command.insert("device", kStatsDevice);
        return m_devsim.control(command);
    }
    DevsimProcess m_devsim;
    StatsHttp m_device;
    // Taken once, when the test object is built: the day a value is set for and the day searched
    // afterwards stay the same even if midnight passes in between.
    const QString m_today = QDate::currentDate().toString(Qt::ISODate);
};

// When a check fails here, Qt Test runs none of the test functions, so no slot posts over a
// connection that was not opened.
void tst_DevsimAiStats::initTestCase()
{
    QVERIFY2(m_devsim.start(statsConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_device.open(m_devsim));
}

void tst_DevsimAiStats::channelsOffered()
{
    const QJsonObject page{{"version", "1.0"}, {"data", QJsonObject{{"page_type", "ChannelConfig"}}}};
    const QJsonObject cross = m_device.post("/API/AI/CCStatistics/Get", page);
    QCOMPARE(cross.value("result").toString(), QStringLiteral("success"));
    // An NVR's IP channel answers under both of its names.
    for (const char *key : {"CH1", "IP_CH1"})
        QCOMPARE(member(cross, QStringLiteral("data/channel_info/%1/ai_cross_count").arg(key)).toBool(), true);
    // The default of true makes a missing member fail as well: channel 2 has to be listed with
    // false. The -1 in the heat map check does the same for type 0.
    QCOMPARE(member(cross, "data/channel_info/IP_CH2/ai_cross_count").toBool(true), false);
    const QJsonObject heat = m_device.post("/API/AI/HeatMapStatistics/Get", page);
    QCOMPARE(member(heat, "data/channel_info/IP_CH1/heat_map_type").toInt(), 1);
    QCOMPARE(member(heat, "data/channel_info/IP_CH2/heat_map_type").toInt(-1), 0);
    // Channel 3 is left out altogether, unlike channel 2 with its listed 0; toInt() without a
    // default would read both as 0.
    QVERIFY(member(heat, "data/channel_info/IP_CH3/heat_map_type").isUndefined());
}

// Past dates keep the bucket counts independent of the day the test runs. 2024 is a leap year, so
// the month of 2024-02-10 has 29 daily buckets, while the annual report for that same date has 12.
void tst_DevsimAiStats::countsByReportType_data()
{
    QTest::addColumn<QString>("reportType");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("buckets");
    QTest::newRow("daily") << "Daily report" << "2024-05-01" << 24;
    QTest::newRow("weekly") << "Weekly report" << "2024-05-01" << 7;
    QTest::newRow("leap February") << "Monthly report" << "2024-02-10" << 29;
    QTest::newRow("annual") << "Annual report" << "2024-02-10" << 12;
}

void tst_DevsimAiStats::countsByReportType()
{
    QFETCH(QString, reportType);
    QFETCH(QString, date);
    QFETCH(int, buckets);
    const QJsonObject fields{{"cross_type", "Cross In"}, {"report_type", reportType}, {"detection_type", "Person"},
                             {"search_date", date}};
    // Asks as "IP_CH1" and reads the answer under "CH1". The repeat asks as "CH1" and must give an
    // equal array, so both names reach one channel and the counts depend on the request alone.
    const QJsonObject first = m_device.post("/API/AI/CCStatistics/Set", query("IP_CH1", fields));
    QCOMPARE(first.value("result").toString(), QStringLiteral("success"));
    const QJsonArray report = member(first, "data/channel_info/CH1/report").toArray();
    QCOMPARE(report.size(), buckets);
    // The same again; another direction counts otherwise.
    QCOMPARE(member(m_device.post("/API/AI/CCStatistics/Set", query("CH1", fields)), "data/channel_info/CH1/report").toArray(),
             report);
    QJsonObject out = fields;
    out.insert("cross_type", "Cross Out");
    QVERIFY(member(m_device.post("/API/AI/CCStatistics/Set", query("CH1", out)), "data/channel_info/CH1/report").toArray()
            != report);
    // Channel 2 answers although it offers type 0: type 0 in the request selects the map over
    // time, with as many entries as the crossing report of that type has buckets. This body takes
    // just "data" from query() and so goes without "version".
    const QJsonObject time{{"date", date}, {"report_type", reportType}, {"heat_map_type", 0}, {"detection_type", "Motion"}};
    QCOMPARE(member(m_device.post("/API/AI/HeatMapStatistics/Set", QJsonObject{{"data", query("CH2", time).value("data")}}),
                    "data/channel_info/CH2/time_heat_map").toArray().size(), buckets);
}

void tst_DevsimAiStats::fixedAndFailed()
{
    // The given values fill the report from its first bucket and the others read 0: two values in
    // a weekly report of seven buckets give 5, 7, 0, 0, 0, 0, 0.
    QVERIFY(control({{"cmd", "ai_stats"}, {"kind", "cross"}, {"channel", 1}, {"date", m_today}, {"values", QJsonArray{5, 7}}})
                .value("ok").toBool());
    const QJsonObject fields{{"cross_type", "Cross In"}, {"report_type", "Weekly report"}, {"search_date", m_today}};
    QCOMPARE(member(m_device.post("/API/AI/CCStatistics/Set", query("CH1", fields)), "data/channel_info/CH1/report").toArray(),
             (QJsonArray{5, 7, 0, 0, 0, 0, 0}));
    // A channel without the function, and a scripted failure.
    const QJsonObject refused = m_device.post("/API/AI/CCStatistics/Set", query("CH2", fields));
    // A refusal is a reply of status 200 with "result" and "reason" in its body. Any other status
    // would leave both strings empty, since post() then drops the body.
    QCOMPARE(refused.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(refused.value("reason").toString(), QStringLiteral("Search failed!"));
    // The post below has to use this script up: faceStatisticsFromSnapshots later expects Result 0
    // from the same path.
    QVERIFY(control({{"cmd", "ai_fail"}, {"path", "/API/AI/FaceStatistics/Search"}, {"Result", 5}}).value("ok").toBool());
    QCOMPARE(member(m_device.post("/API/AI/FaceStatistics/Search", QJsonObject{{"data", QJsonObject()}}), "data/Result").toInt(), 5);
    QVERIFY(!control({{"cmd", "ai_stats"}, {"kind", "cross"}, {"channel", 9}, {"date", m_today}, {"values", QJsonArray()}})
                 .value("ok").toBool());
    // After the clear the same query is generated again: still seven buckets, but no longer 5, 7
    // and five zeros.
    QVERIFY(control({{"cmd", "ai_stats"}, {"clear", true}}).value("ok").toBool());
    QCOMPARE(member(m_device.post("/API/AI/CCStatistics/Set", query("CH1", fields)), "data/channel_info/CH1/report").toArray().size(), 7);
    QVERIFY(member(m_device.post("/API/AI/CCStatistics/Set", query("CH1", fields)), "data/channel_info/CH1/report").toArray()
            != (QJsonArray{5, 7, 0, 0, 0, 0, 0}));
}

void tst_DevsimAiStats::spaceMap()
{
    // Six values for 3 × 2 cells, which have to come back unchanged and in the same order. They
    // include both ends of a byte's range, 0 and 255.
    QVERIFY(control({{"cmd", "ai_stats"}, {"kind", "heat_space"}, {"channel", 1}, {"date", m_today},
                     {"grid", QJsonObject{{"width", 3}, {"height", 2}, {"values", QJsonArray{0, 12, 13, 128, 255, 7}}}}})
                .value("ok").toBool());
    const QJsonObject fields{{"date", m_today}, {"report_type", "Daily report"}, {"heat_map_type", 1}};
    const QJsonObject channel = member(m_device.post("/API/AI/HeatMapStatistics/Set", query("CH1", fields)),
                                       "data/channel_info/CH1").toObject();
    QCOMPARE(channel.value("heat_map_width").toInt(), 3);
    QCOMPARE(channel.value("heat_map_height").toInt(), 2);
    QCOMPARE(channel.value("space_heat_map").toArray(), (QJsonArray{0, 12, 13, 128, 255, 7}));
    // The picture travels as Base64 text. Missing text or data that does not decode leaves a null
    // image, so the check covers both the encoding and the picture.
    const QImage background = QImage::fromData(QByteArray::fromBase64(channel.value("background").toString().toLatin1()), "JPEG");
    QVERIFY(!background.isNull());
    // Without a fixed grid: a generated one of its own size.
    const QJsonObject other{{"date", "2024-01-02"}, {"report_type", "Daily report"}, {"heat_map_type", 1}};
    const QJsonObject generated = member(m_device.post("/API/AI/HeatMapStatistics/Set", query("CH1", other)),
                                         "data/channel_info/CH1").toObject();
    QCOMPARE(generated.value("space_heat_map").toArray().size(),
             generated.value("heat_map_width").toInt() * generated.value("heat_map_height").toInt());
    QCOMPARE(m_device.post("/API/AI/HeatMapStatistics/Set", query("CH3", fields)).value("result").toString(),
             QStringLiteral("failed"));
}

void tst_DevsimAiStats::faceStatisticsFromSnapshots()
{
    const QString day = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    // Channel 0 here is the configured channel 1, and the empty "Group" list lets every group
    // through.
    const QJsonObject search{{"data", QJsonObject{{"Engine", 1}, {"StartTime", day + " 00:00:00"}, {"EndTime", day + " 23:59:59"},
                                                  {"Chn", QJsonArray{0}}, {"Group", QJsonArray()}}}};
    // "Search" has to come before "Get", which lists what the search found; asking for Count
    // records from index 0 takes the whole list.
    const QJsonObject found = m_device.post("/API/AI/FaceStatistics/Search", search);
    QCOMPARE(member(found, "data/Result").toInt(-1), 0);
    const int count = member(found, "data/Count").toInt();
    QVERIFY(count > 0);
    const QJsonObject got = m_device.post("/API/AI/FaceStatistics/Get",
                                          QJsonObject{{"data", QJsonObject{{"StartIndex", 0}, {"Count", count}}}});
    const QJsonArray records = member(got, "data/Statistics").toArray();
    QCOMPARE(records.size(), count);
    // Record times are the clock time read as if it were UTC, without conversion. The day is half
    // open: midnight itself belongs to it, the midnight 86400 seconds later does not.
    const qint64 from = QDateTime(QDate::fromString(day, Qt::ISODate), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    for (const QJsonValue &record : records) {
        const qint64 at = qint64(record.toObject().value("Time").toDouble());
        QVERIFY(at >= from && at < from + 86400);
        QVERIFY(QList<int>({1, 2}).contains(record.toObject().value("Group").toInt()));
    }
    // One group narrows the count.
    QJsonObject staff = search;
    // insert() replaces the whole "data" object. A count above 0 but below the full one needs
    // sightings of both groups.
    staff.insert("data", QJsonObject{{"StartTime", day + " 00:00:00"}, {"EndTime", day + " 23:59:59"},
                                     {"Chn", QJsonArray{0}}, {"Group", QJsonArray{1}}});
    const int staffCount = member(m_device.post("/API/AI/FaceStatistics/Search", staff), "data/Count").toInt();
    QVERIFY(staffCount > 0 && staffCount < count);
}

void tst_DevsimAiStats::objectCounts()
{
    // 25 time points bound 24 intervals: i runs from 0 to 24, from midnight of 2024-05-01 to
    // midnight of the next day.
    QJsonArray points;
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    for (int i = 0; i <= 24; ++i)
        points.append(start.addSecs(i * 3600).toString("yyyy-MM-dd hh:mm:ss"));
    const QJsonObject body{{"data", QJsonObject{{"Engine", 1}, {"TimePoints", points}, {"Type", QJsonArray{1, 2}}, {"Chn", QJsonArray{0}}}}};
    const QJsonArray both = member(m_device.post("/API/AI/ObjectStatistics/Get", body), "data/ObjectCount").toArray();
    QCOMPARE(both.size(), 24);
    QJsonObject one = body;
    one.insert("data", QJsonObject{{"TimePoints", points}, {"Type", QJsonArray{1}}, {"Chn", QJsonArray{0}}});
    const QJsonArray single = member(m_device.post("/API/AI/ObjectStatistics/Get", one), "data/ObjectCount").toArray();
    for (int i = 0; i < 24; ++i)
        QVERIFY(single.at(i).toInt() <= both.at(i).toInt());
    // Set for channel 1, which the request calls 0. The value stands for the whole first interval:
    // two types are asked for and the count is still 9, not 18.
    QVERIFY(control({{"cmd", "ai_stats"}, {"kind", "object"}, {"channel", 1}, {"date", "2024-05-01"}, {"values", QJsonArray{9}}})
                .value("ok").toBool());
    QCOMPARE(member(m_device.post("/API/AI/ObjectStatistics/Get", body), "data/ObjectCount").toArray().at(0).toInt(), 9);
    // A single time point bounds no interval, and the request is answered with Result 1.
    QCOMPARE(member(m_device.post("/API/AI/ObjectStatistics/Get",
                                  QJsonObject{{"data", QJsonObject{{"TimePoints", QJsonArray{points.at(0)}}}}}),
                    "data/Result").toInt(), 1);
}

QTEST_MAIN(tst_DevsimAiStats)
#include "tst_devsimaistats.moc"
