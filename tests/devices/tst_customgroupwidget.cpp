// The custom channel-group panel of a BRAND_020 build on a started client:
// checked device channels copied into a custom group, one sub-group per
// device or flat, with their rows, rights for every account and alarm
// defaults; duplicates skipped; the refusals; copies the database did not
// store never reach the tree.
#include "comm/ktdevparamwrap.h"
#include "devices/customgroupwidget.h"
#include "devices/ktdevtreeview.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodelproxy.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/kttreeview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "showntexts.h"
#include "support/devicegroupsclient.h"

using DeviceGroupsClient::count;

namespace CustomGroupTest {

using ShownTexts::noticeText;

// Builds the text that goes between the parentheses of an SQL IN (...) clause: ids 12, 13 and 20
// give "12,13,20", and a single id stands without a comma. An empty list gives an empty string.
QString idList(const QList<qulonglong> &ids)
{
    QStringList texts;
    for (qulonglong id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace CustomGroupTest

// One client, tree and database serve all the cases, while the panel is new for each. Groups and
// copies made by a case stay for the later ones, so every case creates its own target group and
// compares row counts with a count taken just before the export, not with fixed totals.
class tst_CustomGroupWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formAsBuilt();
    void byGroupCopiesIntoOneSubGroupPerDevice();
    void flatCopiesIntoTheSelectedGroup();
    void copiesTakeTheChannelStateFromTheDevice_data();
    void copiesTakeTheChannelStateFromTheDevice();
    void refusals_data();
    void refusals();
    void copiesNotStoredNeverReachTheTree();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    // The device's own entry in the tree, not one of its copies; channel numbers start at 0.
    ktChannelData *channelOf(qulonglong deviceId, int number) const;
    ktGroupData *newCustomGroup(const QString &name, qulonglong parentId);
    void select(ktItemData *node);
    void check(const QList<ktChannelData *> &channels);
    // Counts the rows of the devices' own channels and of the copies together, so it is useful
    // only as a difference before and after an export.
    int channelRows() const { return count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")); }
    static QList<ktChannelData *> channelsIn(const ktItemData *group);
    static QList<ktGroupData *> groupsIn(const ktItemData *group);

    QTemporaryDir m_dir;
    DeviceGroupsClient::StartedClient m_client;
    // Valid between init() and cleanup() only; the helpers that select in the panel rely on it.
    CustomGroupWidget *m_panel = nullptr;
    // Database ids of the two recorders stored before the client starts: eight channels for the
    // warehouse, four for the gate.
    qulonglong m_warehouse = 0;
    qulonglong m_gate = 0;
    // Number of rows in TUser; each stored copy is expected to get this many rights rows.
    int m_accounts = 0;
};

// The order matters here: the brand is set before the databases are opened, and the devices are
// stored before the client starts, so that the tree is loaded with both recorders in it. The tree
// is used only once loaded() holds.
void tst_CustomGroupWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_020"));
    QVERIFY(ktGroupData::customGroupsEnabled());
    QVERIFY(DeviceGroupsClient::openDatabases(m_dir.path()));
    m_warehouse = DeviceGroupsClient::storeDevice(QStringLiteral("Warehouse NVR"), 8, 1);
    m_gate = DeviceGroupsClient::storeDevice(QStringLiteral("Gate DVR"), 4, 1);
    m_accounts = count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TUser"));
    // With a single account, rights for every account could not be told from rights for just one.
    QVERIFY(m_accounts >= 2);

    m_client.start();
    QTRY_VERIFY(m_client.loaded());
    // Long display times keep a notice on screen until the case has read its text.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    QVERIFY(tree()->customGroupRoot() != nullptr);
}

void tst_CustomGroupWidget::cleanupTestCase()
{
    m_client.stop();
}

// A new panel puts the by-group box back to its default and starts without a selection made by an
// earlier case. The marker notice replaces the previous case's text, so an expected text found
// later was shown by the current case.
void tst_CustomGroupWidget::init()
{
    m_panel = new CustomGroupWidget;
    m_panel->resize(1133, 700);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

void tst_CustomGroupWidget::cleanup()
{
    delete m_panel;
    m_panel = nullptr;
    // The checks are kept on the tree's channels and outlive the panel. Without this reset the
    // channel that refusals() leaves checked would be exported along with those of the next case.
    for (ktChannelData *channel : tree()->channelMap())
        channel->m_checkCustomGroupAlarm = 0;
}

// A copy carries the device id and channel number of its source, so the search by device can
// return both. Skipping groups of type 2, the custom ones, leaves the source. Gives nullptr when
// no such channel is found.
ktChannelData *tst_CustomGroupWidget::channelOf(qulonglong deviceId, int number) const
{
    QList<ktChannelData *> found;
    tree()->findChannelsOfDevice(deviceId, found, number);
    for (ktChannelData *channel : found) {
        ktGroupData *group = channel->group();
        if (group != nullptr && group->groupType() != 2)
            return channel;
    }
    return nullptr;
}

// Adds a custom group through the tree, as a child of parentId. When the tree refuses it, the
// object still belongs to this function and is deleted; the caller then gets nullptr.
ktGroupData *tst_CustomGroupWidget::newCustomGroup(const QString &name, qulonglong parentId)
{
    auto *group = new ktGroupData;
    group->setName(name);
    group->setParentId(parentId);
    group->setGroupType(2);
    group->m_state = 0;
    if (!tree()->addGroup(group, true)) {
        delete group;
        return nullptr;
    }
    return group;
}

// The view works on the proxy's indexes, so the tree's index has to be mapped before it is made
// current. A null node sets an invalid index, which leaves nothing selected.
void tst_CustomGroupWidget::select(ktItemData *node)
{
    ktDevTreeView *view = m_panel->customTree();
    view->setCurrentIndex(node != nullptr ? m_panel->customProxy()->mapFromSource(tree()->indexOf(node))
                                          : QModelIndex());
}

// Sets the check through the model's own role. Qt::Checked is 2, the value a channel that is still
// checked holds in m_checkCustomGroupAlarm.
void tst_CustomGroupWidget::check(const QList<ktChannelData *> &channels)
{
    for (ktChannelData *channel : channels)
        tree()->setData(tree()->indexForItem(channel), int(Qt::Checked), ktTreeModel::CustomGroupAlarmCheckRole);
}

// Direct children only: copies lying in a sub-group are not counted for the group above it. The
// item type is tested first because the static_cast checks nothing itself; 4 marks a channel.
QList<ktChannelData *> tst_CustomGroupWidget::channelsIn(const ktItemData *group)
{
    QList<ktChannelData *> channels;
    for (ktItemData *child : group->children()) {
        if (child->itemType() == 4)
            channels << static_cast<ktChannelData *>(child);
    }
    return channels;
}

// The counterpart for sub-groups, again one level deep; item type 3 marks a group.
QList<ktGroupData *> tst_CustomGroupWidget::groupsIn(const ktItemData *group)
{
    QList<ktGroupData *> groups;
    for (ktItemData *child : group->children()) {
        if (child->itemType() == 3)
            groups << static_cast<ktGroupData *>(child);
    }
    return groups;
}

void tst_CustomGroupWidget::formAsBuilt()
{
    QCOMPARE(m_panel->objectName(), QStringLiteral("CustomGroupWidget"));
    // By group is the default, so the cases that copy flat have to clear the box themselves.
    QVERIFY(m_panel->byGroupCheck()->isChecked());
    QCOMPARE(m_panel->byGroupCheck()->text(), LanguageTable::text(1957));
    QCOMPARE(m_panel->addGroupButton()->text(), LanguageTable::text(1875));
    QCOMPARE(m_panel->modifyButton()->text(), LanguageTable::text(1876));
    QCOMPARE(m_panel->deleteButton()->text(), LanguageTable::text(1877));
    QCOMPARE(m_panel->exportButton()->text(), QStringLiteral(">>"));
    QCOMPARE(m_panel->exportButton()->toolTip(), LanguageTable::text(1874));
    for (QPushButton *button :
         {m_panel->addGroupButton(), m_panel->modifyButton(), m_panel->deleteButton(), m_panel->exportButton()})
        QCOMPARE(button->objectName(), QStringLiteral("tablebtn"));
    // No search in this panel.
    QVERIFY(!m_panel->deviceFilter()->isVisible());
    // isVisible() is false for every child of a window not yet shown; the check tells something
    // only because init() has shown the panel and waited for it.
    QVERIFY(!m_panel->groupFilter()->isVisible());
    QVERIFY(m_panel->customTree()->contextMenuEnabled());
    QVERIFY(m_panel->customTree()->acceptDrops());
    QCOMPARE(m_panel->sourceProxy()->filterType(), int(ktTreeModelProxy::REXTYPE_SOURCE));
    QCOMPARE(m_panel->customProxy()->filterType(), int(ktTreeModelProxy::REXTYPE_CUSTOMGROUP));
    // Left the devices without the custom groups, right the custom groups without the devices.
    QAbstractItemModel *left = m_panel->sourceTree()->model();
    QAbstractItemModel *right = m_panel->customTree()->model();
    // Both sides show the same tree model through different filters, and each is left with a
    // single top row: the root group with id 1 on the left, the custom groups' root on the right.
    QCOMPARE(left->rowCount(), 1);
    QCOMPARE(left->index(0, 0).data().toString(), tree()->findGroup(1)->name());
    QCOMPARE(right->rowCount(), 1);
    QCOMPARE(right->index(0, 0).data().toString(), LanguageTable::text(1873));
}

void tst_CustomGroupWidget::byGroupCopiesIntoOneSubGroupPerDevice()
{
    // Parent id 2 places the group directly below the custom groups' root, which the check of its
    // parent item confirms.
    ktGroupData *lobby = newCustomGroup(QStringLiteral("Lobby"), 2);
    QVERIFY(lobby != nullptr);
    QCOMPARE(lobby->parentItem(), static_cast<ktItemData *>(tree()->customGroupRoot()));
    select(lobby);
    // Two channels of one recorder and one of the other, so the two sub-groups must end up with
    // different numbers of copies.
    const QList<ktChannelData *> sources{channelOf(m_warehouse, 0), channelOf(m_warehouse, 1), channelOf(m_gate, 2)};
    check(sources);
    // Both spies have to exist before the click, because the start signal is sent while the click
    // is still being handled. The stop signal may come later and is therefore waited for.
    QSignalSpy started(m_panel, &CustomGroupWidget::StartWaitForDialgRequest);
    QSignalSpy stopped(m_panel, &CustomGroupWidget::StopWaitForDialgRequest);

    m_panel->exportButton()->click();

    QCOMPARE(started.count(), 1);
    // The wait dialog is asked for at the panel's centre in screen coordinates. For a panel of
    // 1133 x 700 that is 566 to the right of and 350 below its top left corner, as the division
    // drops the half.
    const QPoint centre = m_panel->mapToGlobal(QPoint(m_panel->width() / 2, m_panel->height() / 2));
    QCOMPARE(started.first(), (QList<QVariant>{centre.x(), centre.y()}));
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(CustomGroupTest::noticeText(), LanguageTable::text(1958));
    // One sub-group per device, named after it, stored as a custom group.
    const QList<ktGroupData *> subGroups = groupsIn(lobby);
    QCOMPARE(subGroups.size(), 2);
    // The gate's sub-group is listed first although the warehouse channels were checked first. The
    // loop below depends on this order: index 0 is the gate with one copy, index 1 the warehouse
    // with two.
    QCOMPARE(subGroups.at(0)->name(), QStringLiteral("Gate DVR"));
    QCOMPARE(subGroups.at(1)->name(), QStringLiteral("Warehouse NVR"));
    QList<qulonglong> copyIds;
    for (int i = 0; i < 2; ++i) {
        ktGroupData *sub = subGroups.at(i);
        QCOMPARE(sub->groupType(), 2);
        QCOMPARE(count(QStringLiteral("base"),
                       QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE ID = %1 AND parentID = %2 AND GroupType = 2")
                           .arg(sub->id())
                           .arg(lobby->id())),
                 1);
        const QList<ktChannelData *> copies = channelsIn(sub);
        QCOMPARE(copies.size(), i == 0 ? 1 : 2);
        for (ktChannelData *copy : copies) {
            // A stored copy has an id of its own, and the tree must find this very object under
            // it, not a second one.
            QVERIFY(copy->id() != 0);
            QCOMPARE(tree()->findChannel(copy->id()), copy);
            QCOMPARE(copy->m_deviceId, i == 0 ? m_gate : m_warehouse);
            // Matches id, sub-group, device and channel number at once, so a row stored under the
            // wrong group or device gives 0 instead of 1.
            QCOMPARE(count(QStringLiteral("base"),
                           QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE ID = %1 AND GroupID = %2 AND "
                                          "DeviceID = %3 AND NO = %4")
                               .arg(copy->id())
                               .arg(sub->id())
                               .arg(copy->m_deviceId)
                               .arg(copy->m_channelNo)),
                     1);
            copyIds << copy->id();
        }
    }
    QCOMPARE(channelsIn(subGroups.at(0)).first()->name(), sources.at(2)->name());
    // Rights for every account, alarm defaults for every copy.
    const QString ids = CustomGroupTest::idList(copyIds);
    // Polled, since the rows need not be there yet when the stop signal arrives. Three copies need
    // a row per account, so two accounts would make 6.
    QTRY_COMPARE(count(QStringLiteral("base"),
                       QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID IN (%1)").arg(ids)),
                 3 * m_accounts);
    // Counts distinct channels, because a channel may have several alarm rows; the result is the
    // number of copies that have defaults, 3 here.
    QTRY_COMPARE(count(QStringLiteral("Alarm"),
                       QStringLiteral("SELECT COUNT(DISTINCT ChannelID) FROM TChannelAlarmConfig WHERE ChannelID IN (%1)")
                           .arg(ids)),
                 3);
    // The checks on the left are cleared.
    for (ktChannelData *source : sources)
        QCOMPARE(int(source->m_checkCustomGroupAlarm), 0);

    // The same channels again: nothing new.
    const int rows = channelRows();
    // Taken after the first export has finished, so that any further group or channel row must
    // come from the second one.
    const int groups = count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TGroup"));
    check(sources);
    m_panel->exportButton()->click();
    // Still the one start signal of the first export: with nothing to copy no wait begins, so the
    // results can be compared at once without polling. The checks are cleared in this case too.
    QCOMPARE(started.count(), 1);
    QCOMPARE(channelRows(), rows);
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TGroup")), groups);
    QCOMPARE(groupsIn(lobby).size(), 2);
    for (ktChannelData *source : sources)
        QCOMPARE(int(source->m_checkCustomGroupAlarm), 0);
}

// With the by-group box cleared, channels of different devices land side by side in the selected
// group and no sub-group is made.
void tst_CustomGroupWidget::flatCopiesIntoTheSelectedGroup()
{
    ktGroupData *flat = newCustomGroup(QStringLiteral("Entrances"), 2);
    QVERIFY(flat != nullptr);
    select(flat);
    m_panel->byGroupCheck()->setChecked(false);
    check({channelOf(m_gate, 0), channelOf(m_warehouse, 5)});
    QSignalSpy stopped(m_panel, &CustomGroupWidget::StopWaitForDialgRequest);
    m_panel->exportButton()->click();
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(groupsIn(flat).size(), 0);
    QCOMPARE(channelsIn(flat).size(), 2);
    for (ktChannelData *copy : channelsIn(flat))
        QCOMPARE(copy->m_groupId, flat->id());

    // A channel the group holds is not copied again; a new one is.
    const int rows = channelRows();
    // One channel the group already holds and one it does not: the children go from 2 to 3 and the
    // table grows by a single row.
    check({channelOf(m_gate, 0), channelOf(m_gate, 1)});
    m_panel->exportButton()->click();
    // The spy has been counting since before the first export, so the second one ends at 2.
    QTRY_COMPARE(stopped.count(), 2);
    QCOMPARE(channelsIn(flat).size(), 3);
    QCOMPARE(channelRows(), rows + 1);
}

// The first column is the state the device reports, the other three are what the copy must show.
// Of the values tried, 2 and 6 count as online and differ only in the preview status; 255 and 3
// give an offline copy with both other values 0.
void tst_CustomGroupWidget::copiesTakeTheChannelStateFromTheDevice_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("statusFlag");
    QTest::addColumn<int>("previewStatus");
    QTest::newRow("online channel") << 2 << true << 5 << 1;
    QTest::newRow("sleeping channel") << 6 << true << 5 << 6;
    QTest::newRow("offline channel") << 255 << false << 0 << 0;
    QTest::newRow("connecting channel") << 3 << false << 0 << 0;
}

void tst_CustomGroupWidget::copiesTakeTheChannelStateFromTheDevice()
{
    QFETCH(int, connectStatus);
    QFETCH(bool, online);
    QFETCH(int, statusFlag);
    QFETCH(int, previewStatus);
    // The gate recorder reports its second channel in that state.
    DeviceIteminfo *gate = Model_ServiceLocator::getEquipmentModel()->findDeviceById(m_gate);
    QVERIFY(gate != nullptr);
    // The parameter wrap is read only after this call, and the case stops if there is none.
    gate->CreateConnection();
    KTDevParamWrap *wrap = gate->m_ParamWrap;
    QVERIFY(wrap != nullptr);
    // Keeps the pointers of the real records. Clearing the list does not delete what it points to,
    // so they can be put back afterwards.
    const QList<KTDevParamWrap::ChannelRecord *> kept = wrap->m_ChannelList;
    wrap->m_ChannelList.clear();
    // One record per channel of the gate recorder, its position being the channel number. Only
    // number 1 takes the state under test; the others report 2.
    for (int number = 0; number < 4; ++number) {
        auto *record = new KTDevParamWrap::ChannelRecord{};
        record->connectStatus = number == 1 ? quint8(connectStatus) : 2;
        // Every record says 5, also for the channel that is not online. The online rows expect
        // this 5 as the copy's status flag, the offline ones 0.
        record->recordState = 5;
        wrap->m_ChannelList.append(record);
    }
    const auto restore = qScopeGuard([wrap, kept] {
        qDeleteAll(wrap->m_ChannelList);
        wrap->m_ChannelList = kept;
    });
    // A group for each data row, named after its tag. Duplicates are judged within the target
    // group, so the same gate channel can be copied again for every row.
    ktGroupData *group = newCustomGroup(QStringLiteral("State %1").arg(QTest::currentDataTag()), 2);
    QVERIFY(group != nullptr);
    select(group);
    m_panel->byGroupCheck()->setChecked(false);
    check({channelOf(m_gate, 1)});
    QSignalSpy stopped(m_panel, &CustomGroupWidget::StopWaitForDialgRequest);
    m_panel->exportButton()->click();
    QTRY_COMPARE(stopped.count(), 1);
    const QList<ktChannelData *> copies = channelsIn(group);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first()->m_online, online);
    QCOMPARE(copies.first()->m_statusFlag, statusFlag);
    QCOMPARE(copies.first()->m_previewStatus, previewStatus);
}

// The target column names the node that refusals() selects; an empty string selects none. The
// first two rows show the rule behind the refusals: a custom group holds either sub-groups or
// channels, and an export that would mix them is turned down. The last two need a group as the
// target, so a channel is refused with the same text as no selection.
void tst_CustomGroupWidget::refusals_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("byGroup");
    QTest::addColumn<int>("textId");
    QTest::newRow("flat into a group with sub-groups: 1953") << "with sub-group" << false << 1953;
    QTest::newRow("by group into a group with channels: 1954") << "with channel" << true << 1954;
    QTest::newRow("nothing selected: 1878") << "" << true << 1878;
    QTest::newRow("a channel selected: 1878") << "channel" << false << 1878;
}

void tst_CustomGroupWidget::refusals()
{
    QFETCH(QString, target);
    QFETCH(bool, byGroup);
    QFETCH(int, textId);
    // A group with a sub-group, a group with a channel copy.
    ktGroupData *parent = newCustomGroup(QStringLiteral("Parent %1").arg(QTest::currentDataTag()), 2);
    // The parent is tested before its id is read, because the right side of && runs only when the
    // left side holds.
    QVERIFY(parent != nullptr && newCustomGroup(QStringLiteral("Child"), parent->id()) != nullptr);
    ktGroupData *holder = newCustomGroup(QStringLiteral("Holder %1").arg(QTest::currentDataTag()), 2);
    QVERIFY(holder != nullptr);
    // This copy goes into the tree directly, not through the panel, so that the holder has a
    // channel before the export under test begins.
    auto *copy = new ktChannelData;
    copy->setName(QStringLiteral("held"));
    copy->m_groupId = holder->id();
    copy->m_deviceId = m_gate;
    QVERIFY(tree()->addChannel(copy, true));

    // The casts to the common base type are needed because the branches of a conditional
    // expression must agree on one type.
    ktItemData *node = target == QLatin1String("with sub-group") ? static_cast<ktItemData *>(parent)
                       : target == QLatin1String("with channel") ? static_cast<ktItemData *>(holder)
                       : target == QLatin1String("channel")      ? static_cast<ktItemData *>(copy)
                                                                 : nullptr;
    select(node);
    m_panel->byGroupCheck()->setChecked(byGroup);
    ktChannelData *source = channelOf(m_warehouse, 7);
    check({source});
    const int rows = channelRows();
    QSignalSpy started(m_panel, &CustomGroupWidget::StartWaitForDialgRequest);

    m_panel->exportButton()->click();

    // A refusal is complete when click() returns, so notice and counts are compared without
    // waiting.
    QCOMPARE(CustomGroupTest::noticeText(), LanguageTable::text(textId));
    QCOMPARE(started.count(), 0);
    QCOMPARE(channelRows(), rows);
    QCOMPARE(groupsIn(parent).size(), 1);
    QCOMPARE(channelsIn(holder).size(), 1);
    // A refused export leaves the channel checked (2 is Qt::Checked), unlike a finished one, which
    // clears it; cleanup() resets it for the next case.
    QCOMPARE(int(source->m_checkCustomGroupAlarm), 2);
}

// Makes the database turn down one of two copies and checks that the other is kept, while the
// refused one leaves no trace in the tree, the pending list or the rights table.
void tst_CustomGroupWidget::copiesNotStoredNeverReachTheTree()
{
    ktGroupData *partial = newCustomGroup(QStringLiteral("Partial"), 2);
    QVERIFY(partial != nullptr);
    select(partial);
    m_panel->byGroupCheck()->setChecked(false);
    // The trigger aborts only the insert of channel 3 into this group, so channel 2 of the same
    // export is still stored.
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_copy BEFORE INSERT ON TGroupChannel WHEN "
                                            "NEW.GroupID = %1 AND NEW.NO = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(partial->id())));
    ktChannelData *kept = channelOf(m_warehouse, 2);
    ktChannelData *refused = channelOf(m_warehouse, 3);
    check({kept, refused});
    const int mapped = tree()->channelMap().size();
    // A QPointer becomes null once its object is deleted, which lets the case see at the end
    // whether the refused copy was freed.
    QPointer<ktChannelData> refusedCopy;
    QSignalSpy started(m_panel, &CustomGroupWidget::StartWaitForDialgRequest);
    // The copies are pending between the start and the stop signal and can be reached only then,
    // so the pointer to the refused one is picked up while the start signal is delivered.
    connect(m_panel, &CustomGroupWidget::StartWaitForDialgRequest, this, [&] {
        for (ktChannelData *copy : m_panel->customTree()->pendingChannels()) {
            if (copy->m_channelNo == 3)
                refusedCopy = copy;
        }
    });
    QSignalSpy stopped(m_panel, &CustomGroupWidget::StopWaitForDialgRequest);

    m_panel->exportButton()->click();
    QTRY_COMPARE(stopped.count(), 1);
    // Dropped ahead of the comparisons below, so that one of them failing does not leave the
    // trigger in the database for later inserts.
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER refuse_copy")));

    QCOMPARE(started.count(), 1);
    const QList<ktChannelData *> copies = channelsIn(partial);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first()->m_channelNo, kept->m_channelNo);
    // One more entry for two checked channels: the stored copy was added, the refused one was not.
    QCOMPARE(tree()->channelMap().size(), mapped + 1);
    // Stored copies have an id other than 0, so a channel found under 0 would be one that has no
    // row.
    QVERIFY(tree()->findChannel(0) == nullptr);
    QVERIFY(refusedCopy == nullptr);
    QVERIFY(m_panel->customTree()->pendingChannels().isEmpty());
    QCOMPARE(CustomGroupTest::noticeText(), LanguageTable::text(1962).arg(1));
    // Rights and alarm defaults for the stored copy only.
    QTRY_COMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID = %1")
                                                   .arg(copies.first()->id())),
                 m_accounts);
    // Read after the stored copy's rights have arrived; a rights row with channel id 0 would
    // belong to a copy that was never stored.
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID = 0")),
             0);
}

// The panel is a widget and is really shown, so the test needs the main function that sets up a
// GUI application.
QTEST_MAIN(tst_CustomGroupWidget)
#include "tst_customgroupwidget.moc"
