// The copy dialog of the alarm configuration: its form, the copy check a
// click on a channel's box sets in the tree, and the result each button ends
// the dialog with.

#include "alarms/ktcopyalarmconfig.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/tables/ktalarmconfigdelege.h"
#include "widgets/tables/kttreeview.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The cases share one tree, built once in initTestCase from two channels. The click case toggles
// its channel twice and so leaves the tree unchecked, as it found it.
class tst_KTCopyAlarmConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void form();
    void buttons_data();
    void buttons();
    void clickChecksTheChannel();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
    ktTreeModel *m_tree = nullptr;
};

void tst_KTCopyAlarmConfig::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(754).isEmpty());
    // QSignalSpy can record the result argument of doneRequest only if its type is known to the
    // meta-type system under this name.
    qRegisterMetaType<ResultType>("ResultType");
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Fetched only after createObjects has run, since the core objects alone are not enough for
    // the tree.
    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    // One device group with two channels below the fixed groups.
    const struct
    {
        // The parent is the id of another group, with 0 for the top level, so DVR (10) lies below
        // Devices (1).
        qulonglong id;
        const char *name;
        qulonglong parent;
    } groups[] = {{1, "Devices", 0}, {2, "Custom", 0}, {10, "DVR", 1}};
    for (const auto &row : groups) {
        auto *group = new ktGroupData(nullptr);
        group->m_id = row.id;
        group->setName(QString::fromLatin1(row.name));
        group->m_parentId = row.parent;
        group->m_groupType = 1;
        m_tree->groupMapForLoad()->insert(row.id, group);
    }
    // Makes the channels 500 "Lobby 1" and 501 "Lobby 2", both in group 10.
    for (qulonglong n = 0; n < 2; ++n) {
        auto *channel = new ktChannelData(nullptr);
        channel->m_id = 500 + n;
        channel->setName(QStringLiteral("Lobby %1").arg(n + 1));
        channel->m_groupId = 10;
        channel->m_deviceId = 7;
        channel->m_channelNo = n;
        m_tree->channelMapForLoad()->insert(channel->m_id, channel);
    }
    // The channels refer to their group by id, so the groups are built first, then the channels,
    // and the fixed groups are attached last.
    m_tree->rebuildGroupMap(m_tree->groupMapForLoad(), true);
    m_tree->recreateChannels();
    m_tree->attachFixedGroups();
    QVERIFY(m_tree->findChannel(501) != nullptr);
}

void tst_KTCopyAlarmConfig::cleanupTestCase()
{
    m_locator.reset();
}

void tst_KTCopyAlarmConfig::form()
{
    KTCopyAlarmConfig dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Mydialogwidget"));
    QCOMPARE(dialog.minimumSize(), QSize(210, 400));
    QVERIFY(dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout")) != nullptr);
    KtTreeView *view = dialog.treeView();
    QCOMPARE(view->objectName(), QStringLiteral("CopytreeView"));
    QCOMPARE(view->minimumSize(), QSize(200, 400));
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->iconSize(), QSize(25, 25));
    QVERIFY(!view->channelDragEnabled());
    QCOMPARE(dialog.yesButton()->text(), LanguageTable::text(754));
    QCOMPARE(dialog.cancelButton()->text(), LanguageTable::text(755));
    QCOMPARE(dialog.yesButton()->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(dialog.cancelButton()->objectName(), QStringLiteral("tablebtn"));
    auto *proxy = qobject_cast<ktTreeModelProxy *>(view->model());
    QVERIFY(proxy != nullptr);
    // The dialog looks at the application's own tree through a filter proxy, not at a copy, so a
    // check set here lands in the shared channel data.
    QCOMPARE(proxy->sourceModel(), m_tree);
    QCOMPARE(proxy->filterType(), int(ktTreeModelProxy::REXTYPE_TREE));
    QVERIFY(qobject_cast<KTAlarmConfigDelege *>(view->itemDelegate()) != nullptr);
}

// The results are the codes the dialog ends with: 1 to go ahead with the copy, -1 for cancel.
void tst_KTCopyAlarmConfig::buttons_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << true << 1;
    QTest::newRow("Cancel") << false << -1;
}

void tst_KTCopyAlarmConfig::buttons()
{
    QFETCH(bool, yes);
    QFETCH(int, result);
    KTCopyAlarmConfig dialog;
    // The dialog is not run modally here; the signal alone shows how the button would end it.
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(yes ? dialog.yesButton() : dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toInt(), result);
    // The second argument is an object pointer, and neither button passes one.
    QVERIFY(done.first().at(1).value<QObject *>() == nullptr);
}

void tst_KTCopyAlarmConfig::clickChecksTheChannel()
{
    KTCopyAlarmConfig dialog;
    dialog.resize(300, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    KtTreeView *view = dialog.treeView();
    // The channel lies two levels down, under Devices and DVR. A row inside a collapsed branch has
    // no visible rectangle, so there would be nothing to click.
    view->expandAll();
    auto *proxy = qobject_cast<ktTreeModelProxy *>(view->model());
    ktChannelData *channel = m_tree->findChannel(501);
    // The view works with the proxy's indexes, so the tree's own index has to be mapped before the
    // view can be asked for its rectangle.
    const QModelIndex index = proxy->mapFromSource(m_tree->indexForItem(channel));
    QVERIFY(index.isValid());
    auto *delegate = qobject_cast<KTAlarmConfigDelege *>(view->itemDelegate());
    QSignalSpy repaint(delegate, &KTAlarmConfigDelege::UpDateConfigView);

    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.widget = view;
    // Without this feature the style lays the row out with no check box, and the rectangle asked
    // for below would be empty.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // The first click takes the copy check from 0 to 2, and the second one below brings it back to
    // 0.
    QCOMPARE(channel->m_checkAlarmConfig, 2u);
    QCOMPARE(repaint.count(), 1);
    // The other checks of the tree are left alone.
    QCOMPARE(channel->m_checkRecordStrategy, 0u);
    QCOMPARE(channel->m_checkCustomGroupAlarm, 0u);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(channel->m_checkAlarmConfig, 0u);
    // One signal for each click, so the release did not toggle the channel a second time.
    QCOMPARE(repaint.count(), 2);
}

QTEST_MAIN(tst_KTCopyAlarmConfig)
#include "tst_ktcopyalarmconfig.moc"
