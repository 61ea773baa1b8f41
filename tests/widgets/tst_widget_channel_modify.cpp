#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_channel_modify.h"
#include "widgets/dialogs/widget_popup.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "support/basequeries.h"
#include "support/treeloader.h"

#include <memory>

namespace {

DeviceIteminfo *&testDevice()
{
    static DeviceIteminfo *device = nullptr;
    return device;
}

DeviceIteminfo *findTestDevice(qulonglong id)
{
    return testDevice() != nullptr && testDevice()->ID == id ? testDevice() : nullptr;
}

} // namespace

class tst_Widget_Channel_Modify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void form();
    void nameCheck_data();
    void nameCheck();
    void saveStoresNameIconTypeAndLog();
    void deviceRenameByPreviewStatus_data();
    void deviceRenameByPreviewStatus();
    void refusedUpdateKeepsOldRecord();

private:
    ktChannelData *channel(qulonglong id) const { return m_tree->findChannel(id); }
    QString storedName(qulonglong id) const;
    int operationRows() const;
    QString noticeText() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_device;
    ktTreeModel *m_tree = nullptr;
};

void tst_Widget_Channel_Modify::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(225).isEmpty());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    const QString alarm = m_dir.filePath(QStringLiteral("Alarm.db"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), alarm));
    QFile::setPermissions(alarm, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DataBaseWrap::instance(QStringLiteral("Alarm"))->setBatchInterval(50);
    QVERIFY(DataBaseWrap::instance(QStringLiteral("Alarm"))->start(alarm));

    QVERIFY(BaseQueries::run(QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)")));
    for (const char *row : {"(100,'Front door',10,1,0)", "(101,'Back yard',10,1,1)", "(102,'Garage',10,1,2)"})
        QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES")
                                 + QLatin1String(row)));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    TreeLoader loader(m_tree);
    m_tree->loadFromDatabase(&loader);
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_tree->attachFixedGroups();
    QVERIFY(channel(100) != nullptr && channel(101) != nullptr);

    auto *user = new KTUser;
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    Model_ServiceLocator::setCurrentUser(user);

    m_device = std::make_unique<DeviceIteminfo>(false);
    m_device->ID = 1;
    testDevice() = m_device.get();
    ktChannelData::setDeviceLookup(&findTestDevice);
}

void tst_Widget_Channel_Modify::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("UPDATE TGroupChannel SET Name='Front door', Reserve2=0 WHERE ID=100")));
    channel(100)->setName(QStringLiteral("Front door"));
    channel(100)->m_domeFlag = 0;
    channel(100)->m_previewStatus = 0;
    m_device->m_RenameChnList.clear();
    // A device with an HTTP API but no client: asked for its channel names
    // with reason 0 (write the listed names), the session clears its
    // read-names mark and sends nothing.
    m_device->m_IsHttps = 0;
    m_device->m_bReadChnName = true;
    QToolTip::hideText();
    // Log entries of the cases before are written by the next batch (50 ms).
    QTest::qWait(150);
}

void tst_Widget_Channel_Modify::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    testDevice() = nullptr;
    m_device.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

QString tst_Widget_Channel_Modify::storedName(qulonglong id) const
{
    const QVariantList names =
        BaseQueries::column(QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID=%1").arg(id));
    return names.isEmpty() ? QString() : names.first().toString();
}

int tst_Widget_Channel_Modify::operationRows() const
{
    int rows = -1;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TOperationLog")) && query.next())
            rows = query.value(0).toInt();
    });
    return rows;
}

QString tst_Widget_Channel_Modify::noticeText() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->isVisible() ? popup->textLabel()->text() : QString();
}

void tst_Widget_Channel_Modify::form()
{
    channel(101)->m_domeFlag = 1;
    widget_channel_modify dome(channel(101));
    QCOMPARE(dome.objectName(), QStringLiteral("Mydialogwidget"));
    QCOMPARE(dome.size(), QSize(323, 241));
    QCOMPARE(dome.nameEdit()->text(), QStringLiteral("Back yard"));
    QVERIFY(dome.domeButton()->isChecked());
    QVERIFY(!dome.bulletButton()->isChecked());
    QCOMPARE(dome.saveButton()->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(dome.saveButton()->size(), QSize(75, 23));
    QCOMPARE(dome.saveButton()->text(), LanguageTable::text(224));
    channel(101)->m_domeFlag = 0;

    widget_channel_modify bullet(channel(100));
    QVERIFY(bullet.bulletButton()->isChecked());
    const auto pictures = bullet.findChildren<QLabel *>(QStringLiteral("label_3"));
    QCOMPARE(pictures.size(), 1);
    QVERIFY(!pictures.first()->pixmap(Qt::ReturnByValue).isNull());
}

void tst_Widget_Channel_Modify::nameCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hint");

    QTest::newRow("empty name") << "" << 578;
    // Blanks alone would leave the device's channel without a name.
    QTest::newRow("only blanks") << "   " << 578;
    QTest::newRow("another channel's name") << "Back yard" << 579;
    QTest::newRow("differs only in case from another") << "back yard" << 0;
    QTest::newRow("the channel's own name") << "Front door" << 0;
    QTest::newRow("a new name") << "Porch" << 0;
}

void tst_Widget_Channel_Modify::nameCheck()
{
    QFETCH(QString, name);
    QFETCH(int, hint);

    widget_channel_modify content(channel(100));
    content.show();
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    content.nameEdit()->setText(name);
    QTest::mouseClick(content.saveButton(), Qt::LeftButton);

    if (hint != 0) {
        QCOMPARE(QToolTip::text(), LanguageTable::text(hint));
        QCOMPARE(done.count(), 0);
        QCOMPARE(storedName(100), QStringLiteral("Front door"));
        QCOMPARE(channel(100)->name(), QStringLiteral("Front door"));
        return;
    }
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toInt(), 1);
    QCOMPARE(storedName(100), name);
}

void tst_Widget_Channel_Modify::saveStoresNameIconTypeAndLog()
{
    const int before = operationRows();
    widget_channel_modify content(channel(100));
    content.show();
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    content.nameEdit()->setText(QStringLiteral("Porch"));
    content.domeButton()->setChecked(true);
    QTest::mouseClick(content.saveButton(), Qt::LeftButton);

    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toInt(), 1);
    QCOMPARE(channel(100)->name(), QStringLiteral("Porch"));
    QCOMPARE(channel(100)->m_domeFlag, 1);
    QCOMPARE(storedName(100), QStringLiteral("Porch"));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Reserve2 FROM TGroupChannel WHERE ID=100")).value(0).toInt(), 1);
    QCOMPARE(noticeText(), LanguageTable::text(225));
    QVERIFY(!Model_MsgHelper::instance()->popupWindow()->showsFailure());

    QTRY_COMPARE(operationRows(), before + 1);
    QVariantList row;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(QStringLiteral("SELECT UserID, GroupID, GroupChannelID, LogType, Content, UserName, GroupName, "
                                  "ChannelName FROM TOperationLog ORDER BY ID DESC LIMIT 1"));
        if (query.next()) {
            for (int i = 0; i < 8; ++i)
                row << query.value(i);
        }
    });
    QCOMPARE(row.size(), 8);
    QCOMPARE(row.at(0).toInt(), 7);
    QCOMPARE(row.at(1).toInt(), 10);
    QCOMPARE(row.at(2).toInt(), 100);
    QCOMPARE(row.at(3).toInt(), 3);
    QCOMPARE(row.at(4).toInt(), 2);
    QCOMPARE(row.at(5).toString(), QStringLiteral("operator"));
    QCOMPARE(row.at(6).toString(), QStringLiteral("NVR"));
    QCOMPARE(row.at(7).toString(), QStringLiteral("Porch"));
}

void tst_Widget_Channel_Modify::deviceRenameByPreviewStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("0 offline") << 0 << false;
    QTest::newRow("1 online") << 1 << true;
    QTest::newRow("2 online and playing") << 2 << false;
    QTest::newRow("3 offline and playing") << 3 << false;
    QTest::newRow("4 alarm") << 4 << true;
    QTest::newRow("6 asleep") << 6 << true;
    QTest::newRow("7 local recording online") << 7 << false;
}

void tst_Widget_Channel_Modify::deviceRenameByPreviewStatus()
{
    QFETCH(int, status);
    QFETCH(bool, renamed);
    QCOMPARE(widget_channel_modify::renamesOnDevice(status), renamed);

    channel(100)->m_previewStatus = status;
    widget_channel_modify content(channel(100));
    content.nameEdit()->setText(QStringLiteral("Porch"));
    QTest::mouseClick(content.saveButton(), Qt::LeftButton);
    QCOMPARE(storedName(100), QStringLiteral("Porch"));
    QCOMPARE(m_device->m_RenameChnList, renamed ? QList<ktChannelData *>{channel(100)} : QList<ktChannelData *>{});
    QCOMPARE(!m_device->m_bReadChnName, renamed);
}

void tst_Widget_Channel_Modify::refusedUpdateKeepsOldRecord()
{
    QVERIFY(BaseQueries::run(QStringLiteral(
        "CREATE TRIGGER refuse_rename BEFORE UPDATE ON TGroupChannel BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const int before = operationRows();
    channel(100)->m_previewStatus = 1;
    widget_channel_modify content(channel(100));
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    content.nameEdit()->setText(QStringLiteral("Porch"));
    content.domeButton()->setChecked(true);
    QTest::mouseClick(content.saveButton(), Qt::LeftButton);
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER refuse_rename")));

    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toInt(), -1);
    QCOMPARE(channel(100)->name(), QStringLiteral("Front door"));
    QCOMPARE(channel(100)->m_domeFlag, 0);
    QCOMPARE(storedName(100), QStringLiteral("Front door"));
    QCOMPARE(noticeText(), LanguageTable::text(1171));
    // A failed save is told as a failure, not with the look of a saved one.
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    // Neither the device nor the log hears of it.
    QVERIFY(m_device->m_RenameChnList.isEmpty());
    QVERIFY(m_device->m_bReadChnName);
    QTest::qWait(200);
    QCOMPARE(operationRows(), before);
}

QTEST_MAIN(tst_Widget_Channel_Modify)
#include "tst_widget_channel_modify.moc"
