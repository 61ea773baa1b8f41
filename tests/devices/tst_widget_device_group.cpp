// The groups tab of device management on a started client: the device
// hierarchy without channels sorted by name, the search, the channels of a
// clicked node, the hidden edit buttons and their actions (deleting checked
// channels, synchronising names, the channel-add dialog), and the waiting
// dialog ended by the database's report.
#include "devices/checkboxtableview.h"
#include "devices/ktaddchanneltreeview.h"
#include "devices/ktdevtreeview.h"
#include "devices/widget_channel_add.h"
#include "devices/widget_device_group.h"
#include "model/ktdevtablemodel.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodelproxy.h"
#include "storage/qdatabaseevent.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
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

namespace DeviceGroupTabTest {

// The rows a view shows, one line per row, indented by depth.
QStringList shownRows(const QTreeView *view, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList lines;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        lines << shownRows(view, index, depth + 1);
    }
    return lines;
}

// Rows of the view that have children but are collapsed.
QStringList collapsedRows(const QTreeView *view, const QModelIndex &parent = QModelIndex())
{
    QStringList names;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->rowCount(index) > 0 && !view->isExpanded(index))
            names << index.data().toString();
        names << collapsedRows(view, index);
    }
    return names;
}

QModelIndex findRow(const QAbstractItemModel *model, const QString &name, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        const QModelIndex below = findRow(model, name, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

using ShownTexts::noticeText;

} // namespace DeviceGroupTabTest

using DeviceGroupTabTest::findRow;
using DeviceGroupTabTest::shownRows;

class tst_Widget_Device_Group : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void treeShowsGroupsAndDevicesByName_data();
    void treeShowsGroupsAndDevicesByName();
    void searchShowsMatchesWithTheirGroupsExpanded_data();
    void searchShowsMatchesWithTheirGroupsExpanded();
    void clickedNodeListsItsChannels_data();
    void clickedNodeListsItsChannels();
    void editButtonsAreHidden();
    void deleteCheckedChannels_data();
    void deleteCheckedChannels();
    void synchronisingGivesEachDeviceItsOwnChannels();
    void addedChannelsJoinTheTreeOnlyWhenStored();
    void addDialogCopiesTickedChannelsIntoTheGroup();
    void databaseReportEndsTheWait();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    DeviceIteminfo *device(qulonglong id) const
    {
        return Model_ServiceLocator::getEquipmentModel()->findDeviceById(id);
    }
    ktChannelData *channelOf(qulonglong deviceId, int number) const;
    void showChannelsOf(qulonglong groupId);
    void checkRowOf(ktChannelData *channel);

    QTemporaryDir m_dir;
    DeviceGroupsClient::StartedClient m_client;
    widget_device_group *m_tab = nullptr;
    QStringList m_titles;
    QStringList m_texts;
    std::function<int(QWidget *)> m_answer;
    qulonglong m_site = 0;
    qulonglong m_annex = 0;
    qulonglong m_lobby = 0;
    qulonglong m_gate = 0;
    qulonglong m_spare = 0;
};

void tst_Widget_Device_Group::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_006"));
    QVERIFY(DeviceGroupsClient::openDatabases(m_dir.path()));
    m_site = DeviceGroupsClient::storeGroup(QStringLiteral("Site B"), 1, 1);
    m_lobby = DeviceGroupsClient::storeDevice(QStringLiteral("Lobby NVR"), 16, m_site);
    m_gate = DeviceGroupsClient::storeDevice(QStringLiteral("Gate DVR"), 4, 1);
    m_annex = DeviceGroupsClient::storeGroup(QStringLiteral("Annex"), 1, 1);
    m_spare = DeviceGroupsClient::storeDevice(QStringLiteral("Spare NVR"), 8, m_annex);
    // A custom group with a copy of the recorder's first channel.
    const qulonglong favourites = DeviceGroupsClient::storeGroup(QStringLiteral("Favourites"), 2, 2);
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO) "
                                            "VALUES('Lobby copy',%1,%2,0)")
                                 .arg(favourites)
                                 .arg(m_lobby)));

    m_client.start();
    QTRY_VERIFY(m_client.loaded());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    QCOMPARE(tree()->channelsOfDevice(m_lobby).size(), 17);
}

void tst_Widget_Device_Group::cleanupTestCase()
{
    m_client.stop();
}

void tst_Widget_Device_Group::init()
{
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_006"));
    m_tab = new widget_device_group;
    m_titles.clear();
    m_texts.clear();
    m_answer = [](QWidget *) { return int(ResultConfirmed); };
    m_tab->setDialogRunner([this](QWidget *content, const QString &title) {
        m_titles << title;
        if (auto *box = qobject_cast<Widget_ConfirmBox *>(content)) {
            const QList<QLabel *> labels = box->findChildren<QLabel *>();
            m_texts << (labels.isEmpty() ? QString() : labels.first()->text());
        }
        return m_answer(content);
    });
    m_tab->resize(980, 520);
    m_tab->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tab));
}

void tst_Widget_Device_Group::cleanup()
{
    delete m_tab;
    m_tab = nullptr;
    ktDevTableModel::instance()->setChannels({});
}

ktChannelData *tst_Widget_Device_Group::channelOf(qulonglong deviceId, int number) const
{
    QList<ktChannelData *> found;
    tree()->findChannelsOfDevice(deviceId, found, number);
    for (ktChannelData *channel : found) {
        // The device's own channel, not a copy in a custom group.
        ktGroupData *group = channel->group();
        if (group != nullptr && group->groupType() != 2)
            return channel;
    }
    return nullptr;
}

void tst_Widget_Device_Group::showChannelsOf(qulonglong groupId)
{
    m_tab->channelTable()->ShowCurrentChannel(tree()->channelsUnder(tree()->findGroup(groupId)));
}

void tst_Widget_Device_Group::checkRowOf(ktChannelData *channel)
{
    ktDevTableModel *table = ktDevTableModel::instance();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->rowObjectAt(row) == channel)
            table->setData(table->index(row, 0), int(Qt::Checked), Qt::CheckStateRole);
    }
}

void tst_Widget_Device_Group::treeShowsGroupsAndDevicesByName_data()
{
    QTest::addColumn<QString>("brand");
    QTest::newRow("build without custom groups") << "BRAND_006";
    QTest::newRow("build with custom groups: still none here") << "BRAND_020";
}

void tst_Widget_Device_Group::treeShowsGroupsAndDevicesByName()
{
    QFETCH(QString, brand);
    delete m_tab;
    DeviceGroupsClient::setBrand(m_dir.path(), brand);
    m_tab = new widget_device_group;
    m_tab->show();
    const QStringList expected{tree()->findGroup(1)->name(), QStringLiteral("  Annex"),
                               QStringLiteral("    Spare NVR"),  QStringLiteral("  Gate DVR"),
                               QStringLiteral("  Site B"),       QStringLiteral("    Lobby NVR")};
    QCOMPARE(shownRows(m_tab->treeView()), expected);
    QVERIFY(DeviceGroupTabTest::collapsedRows(m_tab->treeView()).isEmpty());
}

void tst_Widget_Device_Group::searchShowsMatchesWithTheirGroupsExpanded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // The root shows the name the tree gives it.
    const QString root = LanguageTable::text(575);
    QTest::newRow("part of a device name, any case") << "lobby" << QStringList{root, "  Site B", "    Lobby NVR"};
    QTest::newRow("a group's name shows the group") << "ANNEX" << QStringList{root, "  Annex"};
    QTest::newRow("nothing matches") << "Warehouse" << QStringList{};
    QTest::newRow("the text is no pattern") << "N.R" << QStringList{};
    QTest::newRow("empty shows everything")
        << "" << QStringList{root, "  Annex", "    Spare NVR", "  Gate DVR", "  Site B", "    Lobby NVR"};
}

void tst_Widget_Device_Group::searchShowsMatchesWithTheirGroupsExpanded()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QLineEdit *field = m_tab->searchField();
    m_tab->treeView()->collapseAll();
    field->setText(text);
    QVERIFY(!field->actions().isEmpty());
    field->actions().first()->trigger();
    QCOMPARE(shownRows(m_tab->treeView()), rows);
    QVERIFY(DeviceGroupTabTest::collapsedRows(m_tab->treeView()).isEmpty());
}

void tst_Widget_Device_Group::clickedNodeListsItsChannels_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("firstDevice");
    QTest::newRow("16-channel recorder") << "Lobby NVR" << 16 << "Lobby NVR";
    QTest::newRow("the group above it") << "Site B" << 16 << "Lobby NVR";
    QTest::newRow("4-channel recorder") << "Gate DVR" << 4 << "Gate DVR";
}

void tst_Widget_Device_Group::clickedNodeListsItsChannels()
{
    QFETCH(QString, node);
    QFETCH(int, channels);
    QFETCH(QString, firstDevice);
    ktDevTreeView *view = m_tab->treeView();
    const QModelIndex index = findRow(view->model(), node);
    QVERIFY(index.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    ktDevTableModel *table = ktDevTableModel::instance();
    QTRY_COMPARE(table->rowCount(), channels);
    // Group, device and channel names of every row.
    for (int row = 0; row < channels; ++row) {
        QCOMPARE(table->index(row, 1).data().toString(), firstDevice);
        QCOMPARE(table->index(row, 2).data().toString(), firstDevice);
        QVERIFY(table->index(row, 3).data().toString().startsWith(firstDevice + QStringLiteral(" CH")));
    }
    QCOMPARE(m_tab->channelTable()->model()->rowCount(), channels);
}

void tst_Widget_Device_Group::editButtonsAreHidden()
{
    for (QPushButton *button : {m_tab->addGroupButton(), m_tab->deleteGroupButton(), m_tab->synchronizeButton(),
                                m_tab->addChannelsButton(), m_tab->deleteChannelsButton()}) {
        QVERIFY(!button->isVisible());
        QCOMPARE(button->objectName(), QStringLiteral("tablebtn"));
    }
    QVERIFY(m_tab->treeView()->isVisible());
    QVERIFY(m_tab->channelTable()->isVisible());
    QVERIFY(m_tab->searchField()->isVisible());
    QCOMPARE(m_tab->searchField()->placeholderText(), LanguageTable::text(764));
    QHeaderView *header = m_tab->channelTable()->horizontalHeader();
    // The number column keeps 60 px; the group and device names at least
    // 120 px (more for a longer name), the channel names at least 180 px and
    // whatever the others leave.
    QCOMPARE(header->sectionSize(0), 60);
    const int least[] = {60, 120, 120, 180};
    for (int section = 1; section < 4; ++section)
        QVERIFY2(header->sectionSize(section) >= least[section],
                 qPrintable(QStringLiteral("%1: %2").arg(section).arg(header->sectionSize(section))));
}

void tst_Widget_Device_Group::deleteCheckedChannels_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("textId");
    QTest::newRow("playing channels: 602, their streams closed") << true << 0 << QList<int>{0, 1} << 602;
    QTest::newRow("channels not playing: 604") << false << 0 << QList<int>{2, 5} << 604;
    QTest::newRow("cancelled: nothing deleted") << false << -1 << QList<int>{3, 4} << 604;
}

void tst_Widget_Device_Group::deleteCheckedChannels()
{
    QFETCH(bool, playing);
    QFETCH(int, answer);
    QFETCH(QList<int>, numbers);
    QFETCH(int, textId);
    DeviceIteminfo *spare = device(m_spare);
    QVERIFY(spare != nullptr);
    DeviceGroupsClient::StreamingDevice live;
    if (playing) {
        spare->logout(true);
        spare->m_conn = &live;
        live.openLive();
    }
    const auto release = qScopeGuard([spare, playing] {
        if (playing)
            spare->m_conn = nullptr;
    });
    QSignalSpy closed(spare, &DeviceIteminfo::DevLogout);
    showChannelsOf(static_cast<qulonglong>(spare->GroupID));
    const int rowsBefore = ktDevTableModel::instance()->rowCount();
    QList<qulonglong> ids;
    for (int number : numbers) {
        ktChannelData *channel = channelOf(m_spare, number);
        QVERIFY(channel != nullptr);
        ids << channel->id();
        checkRowOf(channel);
    }
    QCOMPARE(m_tab->channelTable()->checkBoxHeader()->currentCheckState(), Qt::PartiallyChecked);
    QSignalSpy started(m_tab, &widget_device_group::StartWaitForDialgRequest);
    QSignalSpy stopped(m_tab, &widget_device_group::StopWaitForDialgRequest);
    m_answer = [answer](QWidget *) { return answer; };

    m_tab->deleteChannelsButton()->click();

    QCOMPARE(m_titles, QStringList{LanguageTable::text(603)});
    QCOMPARE(m_texts, QStringList{LanguageTable::text(textId)});
    const QString idList = QStringLiteral("%1,%2").arg(ids.at(0)).arg(ids.at(1));
    const int stored = DeviceGroupsClient::count(
        QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE ID IN (%1)").arg(idList));
    if (answer != 0) {
        QCOMPARE(started.count(), 0);
        QCOMPARE(ktDevTableModel::instance()->rowCount(), rowsBefore);
        QCOMPARE(stored, 2);
        QVERIFY(tree()->findChannel(ids.at(0)) != nullptr);
        return;
    }
    QCOMPARE(ktDevTableModel::instance()->deletedIds(), ids);
    QCOMPARE(ktDevTableModel::instance()->rowCount(), rowsBefore - 2);
    QVERIFY(tree()->findChannel(ids.at(0)) == nullptr && tree()->findChannel(ids.at(1)) == nullptr);
    // The waiting dialog over the table, ended by the deletion's report.
    QCOMPARE(started.count(), 1);
    const QWidget *table = m_tab->channelTable();
    const QPoint centre = table->mapToGlobal(QPoint(table->width() / 2, table->height() / 2));
    QCOMPARE(started.first(), (QList<QVariant>{centre.x(), centre.y()}));
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(DeviceGroupsClient::count(QStringLiteral("base"),
                                       QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE ID IN (%1)").arg(idList)),
             0);
    // The pages were told to close the streams of each playing channel.
    QList<int> closedNumbers;
    for (const QList<QVariant> &arguments : qAsConst(closed))
        closedNumbers << arguments.at(1).toInt();
    if (playing)
        QVERIFY(closedNumbers.contains(numbers.at(0)) && closedNumbers.contains(numbers.at(1)));
}

void tst_Widget_Device_Group::synchronisingGivesEachDeviceItsOwnChannels()
{
    showChannelsOf(1);
    ktChannelData *lobbyFirst = channelOf(m_lobby, 0);
    ktChannelData *lobbyThird = channelOf(m_lobby, 2);
    ktChannelData *gateSecond = channelOf(m_gate, 1);
    for (ktChannelData *channel : {lobbyFirst, lobbyThird, gateSecond})
        checkRowOf(channel);
    DeviceIteminfo *lobby = device(m_lobby);
    DeviceIteminfo *gate = device(m_gate);
    lobby->m_RenameChnList.clear();
    gate->m_RenameChnList.clear();

    m_answer = [](QWidget *) { return int(ResultCancelled); };
    m_tab->synchronizeButton()->click();
    QCOMPARE(m_texts, QStringList{LanguageTable::text(1272)});
    QCOMPARE(m_titles, QStringList{LanguageTable::text(1273)});
    QVERIFY(lobby->m_RenameChnList.isEmpty() && gate->m_RenameChnList.isEmpty());

    m_answer = [](QWidget *) { return int(ResultConfirmed); };
    m_tab->synchronizeButton()->click();
    QCOMPARE(lobby->m_RenameChnList, (QList<ktChannelData *>{lobbyFirst, lobbyThird}));
    QCOMPARE(gate->m_RenameChnList, QList<ktChannelData *>{gateSecond});
}

void tst_Widget_Device_Group::addedChannelsJoinTheTreeOnlyWhenStored()
{
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_channel BEFORE INSERT ON TGroupChannel "
                                            "WHEN NEW.Name = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QSignalSpy stopped(m_tab, &widget_device_group::StopWaitForDialgRequest);
    QPointer<ktChannelData> stored;
    QPointer<ktChannelData> refused;
    m_answer = [&](QWidget *content) {
        auto *dialog = qobject_cast<widget_channel_add *>(content);
        if (dialog == nullptr)
            return int(ResultCancelled);
        // What the add button hands the database: two copies for the annex.
        QList<ktChannelData *> &added = dialog->destTree()->addedChannels();
        for (const char *name : {"kept", "refused"}) {
            auto *copy = new ktChannelData;
            copy->setName(QString::fromLatin1(name));
            copy->m_groupId = m_annex;
            copy->m_deviceId = m_gate;
            copy->m_channelNo = added.size();
            added << copy;
        }
        stored = added.first();
        refused = added.last();
        ktgroupChTable(nullptr).addChannels(added, dialog);
        [&] { QTRY_COMPARE(stopped.count(), 1); }();
        return int(ResultCancelled);
    };
    m_tab->addChannelsButton()->click();
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER refuse_channel")));

    QCOMPARE(m_titles, QStringList{LanguageTable::text(605)});
    QCOMPARE(stopped.count(), 1);
    QVERIFY(stored != nullptr);
    QVERIFY(stored->id() != 0);
    QCOMPARE(tree()->findChannel(stored->id()), stored.data());
    QCOMPARE(stored->parentItem(), static_cast<ktItemData *>(tree()->findGroup(m_annex)));
    // The copy without a row is freed, never placed.
    QVERIFY(refused == nullptr);
    QVERIFY(tree()->findChannel(0) == nullptr);
    QCOMPARE(DeviceGroupTabTest::noticeText(), LanguageTable::text(1962).arg(1));
    tree()->deleteChannel(stored->id());
}

void tst_Widget_Device_Group::addDialogCopiesTickedChannelsIntoTheGroup()
{
    QSignalSpy started(m_tab, &widget_device_group::StartWaitForDialgRequest);
    QSignalSpy stopped(m_tab, &widget_device_group::StopWaitForDialgRequest);
    const int before = tree()->findGroup(m_annex)->childCount();
    m_answer = [&](QWidget *content) {
        auto *dialog = qobject_cast<widget_channel_add *>(content);
        if (dialog == nullptr)
            return int(ResultCancelled);
        dialog->show();
        // Every configured device is in the device view.
        QStringList devices;
        for (int row = 0; row < dialog->sourceProxy()->rowCount(); ++row)
            devices << dialog->sourceProxy()->index(row, 0).data().toString();
        devices.sort();
        [&] {
            QCOMPARE(dialog->sourceProxy()->filterType(), int(ktTreeModelProxy::REXTYPE_DEVICEVIEW));
            QCOMPARE(dialog->destProxy()->filterType(), int(ktTreeModelProxy::REXTYPE_TREE));
            QCOMPARE(devices, (QStringList{"Gate DVR", "Lobby NVR", "Spare NVR"}));
        }();
        // The annex selected on the right, two channels of the DVR ticked on the left.
        ktaddChannelTreeView *dest = dialog->destTree();
        dest->setCurrentIndex(dialog->destProxy()->mapFromSource(tree()->indexOf(tree()->findGroup(m_annex))));
        for (ktChannelData *row : tree()->deviceViewChannels()) {
            if (row->m_deviceId == m_gate && (row->m_channelNo == 0 || row->m_channelNo == 2))
                tree()->setData(tree()->indexForItem(row), int(Qt::Checked), ktTreeModel::RemotePlaybackCheckRole);
        }
        dialog->addButton()->click();
        [&] { QTRY_COMPARE(stopped.count(), 1); }();
        return int(ResultCancelled);
    };
    m_tab->addChannelsButton()->click();
    QCOMPARE(started.count(), 1);
    QStringList names;
    ktGroupData *annex = tree()->findGroup(m_annex);
    for (ktItemData *child : annex->children()) {
        if (child->itemType() == 4)
            names << child->name();
    }
    QCOMPARE(annex->childCount(), before + 2);
    QVERIFY(names.contains(LanguageTable::text(1162) + QStringLiteral("1_Gate DVR")));
    QVERIFY(names.contains(LanguageTable::text(1162) + QStringLiteral("3_Gate DVR")));
}

void tst_Widget_Device_Group::databaseReportEndsTheWait()
{
    QSignalSpy stopped(m_tab, &widget_device_group::StopWaitForDialgRequest);
    QCoreApplication::postEvent(m_tab, new QDataBaseEvent(QDataBaseEvent::DeviceTable, 2, 1));
    QCoreApplication::postEvent(m_tab, new QDataBaseEvent(QDataBaseEvent::GroupChannelTable, 2, 0));
    QTRY_COMPARE(stopped.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(stopped.count(), 1);
}

QTEST_MAIN(tst_Widget_Device_Group)
#include "tst_widget_device_group.moc"
