// Channel lists of the AI pages in channel-number order: a sixteen-channel
// recorder reads CH1, CH2, ..., CH10, ..., CH16 in every channel picker,
// although the device's replies and the pages' maps hold the channels keyed
// by name, in text order (CH1, CH10, ..., CH16, CH2, ...).
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmwidget.h"
#include "ai/rules/ktsetupfdwidget.h"
#include "ai/rules/ktsetuphmwidget.h"
#include "ai/rules/ktsetuprsdwidget.h"
#include "ai/setup/ktsetupccountwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QComboBox>
#include <QJsonArray>
#include <QListWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QStringList sixteenChannels()
{
    QStringList names;
    for (int n = 1; n <= 16; ++n)
        names << QStringLiteral("CH%1").arg(n);
    return names;
}

// A reply whose channel_info holds one object per channel; QJsonObject
// keeps its keys in text order whatever order they were inserted in.
QJsonObject channelReply(const QJsonObject &perChannel, bool rangeItems)
{
    QJsonObject channels;
    for (const QString &name : sixteenChannels())
        channels.insert(name, perChannel);
    const QJsonObject info = rangeItems ? QJsonObject{{QStringLiteral("items"), channels}} : channels;
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), info}}}};
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    if (combo == nullptr)
        return items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

template <typename Page>
QStringList setupPageChannels(const char *comboName)
{
    Page page;
    page.clearChannelMaps();
    page.parseRangeReply(channelReply(QJsonObject{{QStringLiteral("items"),
                                                   QJsonObject{{QStringLiteral("switch"), QJsonObject()}}}},
                                      true));
    page.parseGetReply(channelReply(QJsonObject{{QStringLiteral("switch"), true}}, false));
    page.fillForm(QString());
    return itemsOf(page.template findChild<QComboBox *>(QLatin1String(comboName)));
}

// The AI alarm tab's linkage page of the human and vehicle function, read
// from a recorder; seen is the channel combo, or the list of the copy
// dialog its Copy button opens.
QStringList linkagePageChannels(bool copyList)
{
    auto *device = new DeviceIteminfo(false, nullptr);
    device->ID = 1;
    device->Name = QStringLiteral("Yard NVR");
    device->SupportFaceOP = true;
    device->support_face_config = true;
    device->m_IsHttps = 0;
    device->m_DevKind = 10;
    device->m_bOnline = true;
    device->m_LoginStatus = 1;
    device->m_AiMenu = QJsonArray{QJsonObject{
        {QStringLiteral("title"), QStringLiteral("Alarm")},
        {QStringLiteral("pages"), QJsonArray{QJsonObject{{QStringLiteral("page"), QStringLiteral("alarm_ai_pvd")}}}}}};
    const std::unique_ptr<DeviceIteminfo> owned(device);
    ktAlarmWidget::setDeviceSource([device] { return QList<DeviceIteminfo *>{device}; });

    QStringList copyItems;
    QStringList seen;
    {
        ktAlarmWidget tab;
        tab.setNoticeSink([](int) {});
        tab.setWaitRunner([](WaitingDialog *) {});
        tab.setRequestSender([](DeviceIteminfo *, const QString &, const QJsonObject &, int) {});
        tab.setDialogRunner([&copyItems](QWidget *content, const QString &) {
            if (auto *copier = qobject_cast<ktAlarmCopyWidget *>(content))
                copyItems = itemsOf(copier->findChild<QComboBox *>());
            delete content;
            return int(ResultCancelled);
        });
        const QList<QListWidgetItem *> rows = tab.form().m_pListGroup->findItems(device->Name, Qt::MatchExactly);
        if (rows.isEmpty())
            return {};
        tab.OnSingleClicked(rows.first());
        tab.HttpRespSlot(27, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Group"), QJsonArray()}}}},
                         0);
        tab.OnHVDetectionChick();
        const QJsonObject linkage{
            {QStringLiteral("items"),
             QJsonObject{{QStringLiteral("buzzer"),
                          QJsonObject{{QStringLiteral("items"), QJsonArray{QStringLiteral("0"), QStringLiteral("30")}}}},
                         {QStringLiteral("send_email"), QJsonObject()}}}};
        tab.HttpRespSlot(12, channelReply(linkage, true), 0);
        tab.HttpRespSlot(13,
                         channelReply(QJsonObject{{QStringLiteral("buzzer"), QStringLiteral("0")},
                                                  {QStringLiteral("send_email"), false}},
                                      false),
                         0);
        seen = itemsOf(tab.form().m_pComboxChannel);
        if (copyList) {
            tab.OnSharedCopyChick();
            seen = copyItems;
        }
    }
    ktAlarmWidget::setDeviceSource({});
    return seen;
}

} // namespace

using ChannelListBuilder = std::function<QStringList()>;
Q_DECLARE_METATYPE(ChannelListBuilder)

class tst_ChannelListOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void order_data();
    void order();
    void pagesListSixteenChannelsInNumberOrder_data();
    void pagesListSixteenChannelsInNumberOrder();
};

void tst_ChannelListOrder::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_ChannelListOrder::order_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ordered");
    QTest::newRow("text order becomes number order")
        << QStringList{"CH1", "CH10", "CH11", "CH2", "CH9"} << QStringList{"CH1", "CH2", "CH9", "CH10", "CH11"};
    QTest::newRow("IP channels by their number")
        << QStringList{"IP_CH12", "CH3", "IP_CH9"} << QStringList{"CH3", "IP_CH9", "IP_CH12"};
    QTest::newRow("one number: the text decides") << QStringList{"IP_CH1", "CH1"} << QStringList{"CH1", "IP_CH1"};
    QTest::newRow("leading zeros count for nothing")
        << QStringList{"CH010", "CH9", "CH02"} << QStringList{"CH02", "CH9", "CH010"};
    QTest::newRow("numbers beyond any integer")
        << QStringList{"CH123456789012345678901", "CH99999999999999999999"}
        << QStringList{"CH99999999999999999999", "CH123456789012345678901"};
    QTest::newRow("names without a number last, by text")
        << QStringList{"Lobby", "CH2", "All", "CH1"} << QStringList{"CH1", "CH2", "All", "Lobby"};
    QTest::newRow("the first number counts") << QStringList{"CH4x1", "CH3x10"} << QStringList{"CH3x10", "CH4x1"};
}

void tst_ChannelListOrder::order()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ordered);
    QCOMPARE(ChannelOrder::sorted(names), ordered);
    // A strict order: every pair one way only, whatever the input order.
    for (const QString &a : ordered) {
        QVERIFY(!ChannelOrder::channelNumberLess(a, a));
        for (const QString &b : ordered)
            QVERIFY2(!(ChannelOrder::channelNumberLess(a, b) && ChannelOrder::channelNumberLess(b, a)),
                     qPrintable(a + " " + b));
    }
    std::reverse(names.begin(), names.end());
    QCOMPARE(ChannelOrder::sorted(names), ordered);
}

void tst_ChannelListOrder::pagesListSixteenChannelsInNumberOrder_data()
{
    QTest::addColumn<ChannelListBuilder>("builder");
    QTest::newRow("face detection set-up")
        << ChannelListBuilder([] { return setupPageChannels<ktSetupFDWidget>("m_CombFDchannel"); });
    QTest::newRow("heat map set-up")
        << ChannelListBuilder([] { return setupPageChannels<ktSetupHMWidget>("m_CombHMchannel"); });
    QTest::newRow("cross count set-up")
        << ChannelListBuilder([] { return setupPageChannels<ktSetupCCountWidget>("m_CombCCchannel"); });
    QTest::newRow("region set-up")
        << ChannelListBuilder([] { return setupPageChannels<ktSetupRSDWidget>("m_CombRSDchannel"); });
    QTest::newRow("alarm linkage page") << ChannelListBuilder([] { return linkagePageChannels(false); });
    QTest::newRow("alarm linkage copy list") << ChannelListBuilder([] { return linkagePageChannels(true); });
}

void tst_ChannelListOrder::pagesListSixteenChannelsInNumberOrder()
{
    QFETCH(ChannelListBuilder, builder);
    QCOMPARE(builder(), sixteenChannels());
}

QTEST_MAIN(tst_ChannelListOrder)
#include "tst_channellistorder.moc"
