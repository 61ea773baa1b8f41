#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/tableviewsortproxy.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

class tst_KtDevTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void headerStateFollowsRowChecks_data();
    void headerStateFollowsRowChecks();
    void checkThroughSortedProxyReachesShownChannel();
    void setDataRefusesOtherRolesAndValues_data();
    void setDataRefusesOtherRolesAndValues();
    void setAllCheckedEmitsNoHeaderState();
    void rowObjectsOutsideTheRows();
    void cellsAndFlags();

private:
    ktDevTableModel *model() const { return ktDevTableModel::instance(); }
    QList<ktChannelData *> channels(int count);

    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    TableViewSortProxy *m_proxy = nullptr;
};

void tst_KtDevTableModel::initTestCase()
{
    qRegisterMetaType<Qt::CheckState>();
    m_proxy = model()->createSortProxy();
    QCOMPARE(model()->sortProxy(), m_proxy);
    QCOMPARE(m_proxy->sourceModel(), model());
    QVERIFY(m_proxy->dynamicSortFilter());
    QCOMPARE(model()->hoverRow(), -1);
    QCOMPARE(model()->property("hoverRow").toInt(), -1);
}

void tst_KtDevTableModel::init()
{
    model()->setChannels({});
    m_channels.clear();
    m_proxy->sort(-1);
}

QList<ktChannelData *> tst_KtDevTableModel::channels(int count)
{
    QList<ktChannelData *> list;
    for (int i = 0; i < count; ++i) {
        m_channels.push_back(std::make_unique<ktChannelData>());
        ktChannelData *channel = m_channels.back().get();
        channel->setId(100 + i);
        channel->setName(QStringLiteral("CH%1").arg(i + 1));
        list << channel;
    }
    return list;
}

void tst_KtDevTableModel::headerStateFollowsRowChecks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("state");

    QTest::newRow("empty table shows unchecked") << 0 << QList<int>{} << 0;
    QTest::newRow("none checked") << 3 << QList<int>{} << 0;
    QTest::newRow("some checked") << 3 << QList<int>{1} << 1;
    QTest::newRow("every row checked one by one") << 3 << QList<int>{0, 1, 2} << 2;
}

void tst_KtDevTableModel::headerStateFollowsRowChecks()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, checked);
    QFETCH(int, state);

    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    model()->setChannels(channels(rows));
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::Unchecked);

    for (int row : checked)
        QVERIFY(model()->setData(m_proxy->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::CheckState(state));

    if (state == 2) {
        // Unchecking one of them leaves the header partly checked.
        QVERIFY(model()->setData(m_proxy->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::PartiallyChecked);
    }
}

void tst_KtDevTableModel::checkThroughSortedProxyReachesShownChannel()
{
    const QList<ktChannelData *> list = channels(3);
    model()->setChannels(list);
    m_proxy->sort(0, Qt::DescendingOrder);
    // The top row of the view now shows the last channel.
    const QModelIndex top = m_proxy->index(0, 3);
    QCOMPARE(top.data().toString(), QStringLiteral("CH3"));
    QCOMPARE(model()->rowObjectFromProxyIndex(top), list.at(2));

    QVERIFY(model()->setData(top, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(list.at(2)->checkState(), 2);
    QCOMPARE(list.at(0)->checkState(), 0);
}

void tst_KtDevTableModel::setDataRefusesOtherRolesAndValues_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("state");

    QTest::newRow("check state 2 checks") << int(Qt::CheckStateRole) << QVariant(2) << true << 2;
    QTest::newRow("partial state changes nothing") << int(Qt::CheckStateRole) << QVariant(1) << true << 0;
    QTest::newRow("invalid value refused") << int(Qt::CheckStateRole) << QVariant() << false << 0;
    QTest::newRow("edit role refused") << int(Qt::EditRole) << QVariant(2) << false << 0;
}

void tst_KtDevTableModel::setDataRefusesOtherRolesAndValues()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(int, state);

    const QList<ktChannelData *> list = channels(1);
    model()->setChannels(list);
    QCOMPARE(model()->setData(m_proxy->index(0, 0), value, role), accepted);
    QCOMPARE(list.first()->checkState(), state);
    QVERIFY(!model()->setData(QModelIndex(), 2, Qt::CheckStateRole));
}

void tst_KtDevTableModel::setAllCheckedEmitsNoHeaderState()
{
    const QList<ktChannelData *> list = channels(3);
    model()->setChannels(list);
    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    model()->setAllChecked(Qt::Checked);
    for (ktChannelData *channel : list)
        QCOMPARE(channel->checkState(), 2);
    QCOMPARE(header.count(), 0);
    QCOMPARE(reset.count(), 1);
    model()->updateHeaderState();
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::Checked);
}

void tst_KtDevTableModel::rowObjectsOutsideTheRows()
{
    model()->setChannels(channels(2));
    QVERIFY(model()->rowObjectAt(1) != nullptr);
    QCOMPARE(model()->rowObjectAt(2), nullptr);
    QCOMPARE(model()->rowObjectAt(-1), nullptr);
    QCOMPARE(model()->rowObjectFromProxyIndex(QModelIndex()), nullptr);
    QVERIFY(!model()->index(2, 0).isValid());
    QVERIFY(!model()->index(0, 7).isValid());
}

void tst_KtDevTableModel::cellsAndFlags()
{
    const QList<ktChannelData *> list = channels(2);
    list.at(1)->m_online = true;
    list.at(1)->m_statusFlag = 18;
    list.at(1)->m_groupName = QStringLiteral("Lobby");
    list.at(1)->m_deviceName = QStringLiteral("NVR");
    model()->setChannels(list);

    QCOMPARE(model()->columnCount(), 7);
    QCOMPARE(model()->headerData(0, Qt::Horizontal).type(), QVariant::String);
    QVERIFY(!model()->headerData(7, Qt::Horizontal).isValid());

    const QModelIndex number = model()->index(1, 0);
    QCOMPARE(number.data(), QVariant(2u));
    QCOMPARE(number.data(Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model()->index(1, 1).data().toString(), QStringLiteral("Lobby"));
    QCOMPARE(model()->index(1, 2).data().toString(), QStringLiteral("NVR"));
    QCOMPARE(model()->index(1, 3).data().toString(), QStringLiteral("CH2"));
    QCOMPARE(model()->index(1, 4).data(Qt::UserRole + 1), QVariant(true));
    QCOMPARE(model()->index(0, 4).data(Qt::UserRole + 1), QVariant(false));
    QCOMPARE(model()->index(1, 5).data(Qt::UserRole + 2).toInt(), 18);
    QVERIFY(!model()->index(1, 4).data().isValid());
    // Creating an index stores it in the row's node as its table index.
    QCOMPARE(list.at(1)->tableIndex(), model()->index(1, 3));

    QCOMPARE(model()->flags(QModelIndex()), Qt::NoItemFlags);
    QCOMPARE(model()->flags(model()->index(0, 3)),
             Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
}

QTEST_GUILESS_MAIN(tst_KtDevTableModel)
#include "tst_ktdevtablemodel.moc"
