/*
 * Builds a tree model with one group holding four channels of device 5 and one of device 6, then
 * compares the rows, check marks and icons that the picker and its list make of them. The model,
 * channels and devices are set up once and shared by the test functions, while each function makes
 * its own picker or list. Rows are found through the device, so the ID of a DeviceIteminfo has to
 * match the device id given to addChannel. Mouse clicks are simulated where the select-all box and
 * the row marks have to follow each other.
 */
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/inputs/selchannelwidget.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The group that holds the test's channels.
constexpr qulonglong channelGroupId = 50;

// A channel that tells how many lists follow its icon.
class ProbeChannel : public ktChannelData
{
public:
    explicit ProbeChannel(QObject *parent)
        : ktChannelData(parent)
    {
    }
    // receivers() is protected in QObject, which is why a subclass is needed to read it. It counts
    // connections, so a list connected twice to one channel would count as 2.
    int iconFollowers() const { return receivers(SIGNAL(updateListItemIcon(int))); }
};

// The channel check list of one device and the pop-up around it.
class tst_SelChannelWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsDeviceChannelsAllChecked_data();
    void listsDeviceChannelsAllChecked();
    void noDeviceListsNothing();
    void selectAllBoxFollowsClicks();
    void checkedChannelsAndSetCheckedChannels();
    void closingOnlyHides();
    void iconFollowsItsChannelOnly();

private:
    ktChannelData *addChannel(qulonglong id, qulonglong deviceId, int number, const QString &name);
    static QIcon colourIcon(Qt::GlobalColor colour);
    static QRect checkBoxOf(QListWidget *list, int row);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Plain pointers in the order of the addChannel calls: index 0 is "Gate" of the recorder,
    // index 4 is "Lobby" of the camera.
    QList<ProbeChannel *> m_channels;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<DeviceIteminfo> m_camera;
};

// Fills in the channel before handing it to the tree model. The test object is its QObject parent,
// but cleanupTestCase deletes the group earlier; a deleted child leaves its parent's list, so
// nothing is freed twice.
ktChannelData *tst_SelChannelWidget::addChannel(qulonglong id, qulonglong deviceId, int number,
                                                const QString &name)
{
    auto *channel = new ProbeChannel(this);
    channel->m_id = id;
    channel->m_deviceId = deviceId;
    // Counted from 0, while the numbered texts count from 1: number 0 is listed as "CH1".
    channel->m_channelNo = qulonglong(number);
    channel->setName(name);
    channel->m_icon = colourIcon(Qt::gray);
    channel->m_groupId = channelGroupId;
    Model_ServiceLocator::getTreeModel()->addChannel(channel, false);
    m_channels << channel;
    return channel;
}

QIcon tst_SelChannelWidget::colourIcon(Qt::GlobalColor colour)
{
    QPixmap picture(24, 24);
    picture.fill(colour);
    return QIcon(picture);
}

QRect tst_SelChannelWidget::checkBoxOf(QListWidget *list, int row)
{
    // The indicator sits at the left of the row.
    const QRect rect = list->visualItemRect(list->item(row));
    // In viewport coordinates, as visualItemRect gives them, so clicks have to go to
    // list->viewport(). For a row that starts at x = 0 the strip covers 2 to 17 and its centre is
    // at 9.
    return QRect(rect.left() + 2, rect.top(), 16, rect.height());
}

void tst_SelChannelWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Checked here because the group and channel calls below go straight through this pointer.
    QVERIFY(Model_ServiceLocator::getTreeModel());
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = 5;
    m_camera = std::make_unique<DeviceIteminfo>(false);
    m_camera->ID = 6;
    // The channels hang under a group of their own, outside the shown tree.
    auto *group = new ktGroupData(nullptr);
    // The same id that addChannel writes into m_groupId; the group goes into the model before the
    // channels that name it.
    group->m_id = channelGroupId;
    QVERIFY(Model_ServiceLocator::getTreeModel()->addGroup(group, false));
    // Channel ids out of number order: rows follow the tree, not the numbers.
    addChannel(501, 5, 0, QStringLiteral("Gate"));
    addChannel(502, 5, 1, QStringLiteral("Hall"));
    addChannel(503, 5, 2, QStringLiteral("Yard"));
    addChannel(504, 5, 3, QStringLiteral("Dock"));
    addChannel(601, 6, 0, QStringLiteral("Lobby"));
    // Five channels were added; the one of device 6 must not be counted.
    QCOMPARE(Model_ServiceLocator::getTreeModel()->channelsOfDevice(5).size(), 4);
}

void tst_SelChannelWidget::cleanupTestCase()
{
    // The group takes its channels with it.
    Model_ServiceLocator::getTreeModel()->deleteGroup(channelGroupId);
    // These pointers dangle once the group is deleted, so the list is emptied at once.
    m_channels.clear();
    m_recorder.reset();
    m_camera.reset();
    m_locator.reset();
}

void tst_SelChannelWidget::listsDeviceChannelsAllChecked_data()
{
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("numbered") << true << QStringList{"CH1", "CH2", "CH3", "CH4"};
    QTest::newRow("by name") << false << QStringList{"Gate", "Hall", "Yard", "Dock"};
}

void tst_SelChannelWidget::listsDeviceChannelsAllChecked()
{
    QFETCH(bool, numbered);
    QFETCH(QStringList, texts);
    SelChannelWidget picker;
    QVERIFY(picker.windowFlags() & Qt::Popup);
    picker.setDevice(m_recorder.get(), numbered);
    QCOMPARE(picker.device(), m_recorder.get());
    PreviewDevList *list = picker.channelList();
    QCOMPARE(list->count(), 4);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        QCOMPARE(item->text(), texts.at(row));
        // The type is one more than the row, so the third row has type 3. Row and channel number
        // agree here because the recorder's numbers run from 0 to 3 in tree order.
        QCOMPARE(item->type(), row + 1);
        QCOMPARE(item->checkState(), Qt::Checked);
        QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
    }
    QCOMPARE(list->iconSize(), QSize(24, 24));
    QVERIFY(picker.selectAllBox()->isChecked());

    // Another device replaces the rows.
    picker.setDevice(m_camera.get(), numbered);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), numbered ? QStringLiteral("CH1") : QStringLiteral("Lobby"));
}

void tst_SelChannelWidget::noDeviceListsNothing()
{
    SelChannelWidget picker;
    // Filled first, so that the null device has four rows to remove.
    picker.setDevice(m_recorder.get(), true);
    picker.setDevice(nullptr, true);
    QCOMPARE(picker.channelList()->count(), 0);
    PreviewDevList list;
    list.fillDeviceChannels(nullptr, true);
    QCOMPARE(list.count(), 0);
}

void tst_SelChannelWidget::selectAllBoxFollowsClicks()
{
    SelChannelWidget picker;
    picker.setDevice(m_recorder.get(), true);
    picker.show();
    // The rows need their final place on screen before checkBoxOf can tell where to click.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    PreviewDevList *list = picker.channelList();
    QSignalSpy clicked(&picker, &SelChannelWidget::channelCheck);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxOf(list, 2).center());
    QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(clicked.count(), 1);
    // One unchecked row is enough to clear the select-all box; checking that row again below sets
    // it.
    QVERIFY(!picker.selectAllBox()->isChecked());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxOf(list, 2).center());
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QVERIFY(picker.selectAllBox()->isChecked());

    // The box is checked at this point, so the first click clears all rows and the second one
    // checks them again. x = 6 is meant to hit the indicator at the left edge.
    QTest::mouseClick(picker.selectAllBox(), Qt::LeftButton, Qt::NoModifier, QPoint(6, picker.selectAllBox()->height() / 2));
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
    QTest::mouseClick(picker.selectAllBox(), Qt::LeftButton, Qt::NoModifier, QPoint(6, picker.selectAllBox()->height() / 2));
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->checkState(), Qt::Checked);
}

void tst_SelChannelWidget::checkedChannelsAndSetCheckedChannels()
{
    SelChannelWidget picker;
    picker.setDevice(m_recorder.get(), true);
    QList<int> rows;
    picker.checkedChannels(rows);
    QCOMPARE(rows, (QList<int>{0, 1, 2, 3}));
    QVERIFY(picker.selectAllBox()->isChecked());

    picker.setCheckedChannels({0, 3});
    QVERIFY(!picker.selectAllBox()->isChecked());
    // checkedChannels appends, so without this the list would read 0, 1, 2, 3, 0, 3.
    rows.clear();
    picker.checkedChannels(rows);
    QCOMPARE(rows, (QList<int>{0, 3}));
    // Reading the checked rows must leave the select-all box as it was.
    QVERIFY(!picker.selectAllBox()->isChecked());

    // Rows are appended to what the caller holds.
    QList<int> held{9};
    picker.checkedChannels(held);
    QCOMPARE(held, (QList<int>{9, 0, 3}));

    picker.setCheckedChannels({0, 1, 2, 3});
    QVERIFY(picker.selectAllBox()->isChecked());
}

void tst_SelChannelWidget::closingOnlyHides()
{
    SelChannelWidget picker;
    picker.setDevice(m_recorder.get(), true);
    picker.setCheckedChannels({1});
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QPointer<SelChannelWidget> alive(&picker);
    // close() returns false when the close event is not accepted. The widget is hidden all the
    // same, and the QPointer would turn null had it been deleted.
    QVERIFY(!picker.close());
    QVERIFY(alive);
    QVERIFY(!picker.isVisible());
    picker.show();
    QList<int> rows;
    picker.checkedChannels(rows);
    // The check marks survive hiding and showing; row 1 is still the one set before.
    QCOMPARE(rows, (QList<int>{1}));
}

void tst_SelChannelWidget::iconFollowsItsChannelOnly()
{
    PreviewDevList list;
    list.fillDeviceChannels(m_recorder.get(), true);
    list.clear();
    list.fillDeviceChannels(m_camera.get(), true);
    // Filling adds to the rows already there, in contrast to setDevice, which replaces them.
    list.fillDeviceChannels(m_camera.get(), true);
    // Two rows of channel 0 of the camera; the recorder's channels are no longer followed.
    QCOMPARE(list.count(), 2);
    ProbeChannel *recorderFirst = m_channels.at(0);
    ProbeChannel *cameraFirst = m_channels.at(4);
    QCOMPARE(recorderFirst->iconFollowers(), 0);
    // Two rows but one connection: filling twice must not connect the same channel twice.
    QCOMPARE(cameraFirst->iconFollowers(), 1);

    // The row shows the channel's live-view icon of its preview status.
    cameraFirst->m_previewStatus = 2;
    // The argument is the channel number, 0 for the camera's channel, and not the status, which is
    // read from the channel.
    emit cameraFirst->updateListItemIcon(0);
    QCOMPARE(list.item(0)->icon().cacheKey(), getChannelStateIcon(2, false).cacheKey());
    // Equal cache keys mean the same icon data. This line shows that statuses 2 and 0 have
    // different icons, so the comparison above can tell them apart.
    QVERIFY(getChannelStateIcon(2, false).cacheKey() != getChannelStateIcon(0, false).cacheKey());

    // A channel number without a row changes nothing and does not crash.
    list.updateItemIcon(42);
    list.updateItemIcon(-1);
}

QTEST_MAIN(tst_SelChannelWidget)
#include "tst_selchannelwidget.moc"
