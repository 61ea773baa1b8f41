#pragma once

// The client that the device table tests against devsim start: a home's
// databases made from the templates, the locator's services started as
// start-up starts them (a stand-in main window ends the start chain), the
// device table page, and the add dialog filled as an operator fills it.
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_add.h"
#include "devices/widget_device_table.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "support/testtimescale.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QtTest>

// Stands in for the main window of the start chain.
class DeviceTableChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    Q_INVOKABLE void openSubWindow(int, bool) { ++opened; }
    bool liveViewRestored = false;
    int opened = 0;
};

// What the operator types into the add dialog.
struct DeviceAddEntry
{
    QString name;
    QString address;
    QString port;
    QString user;
    QString password;
};
Q_DECLARE_METATYPE(DeviceAddEntry)

class DeviceTableClient
{
public:
    DeviceTableClient() = default;
    DeviceTableClient(const DeviceTableClient &) = delete;
    DeviceTableClient &operator=(const DeviceTableClient &) = delete;

    // A new home in folder: the databases of an earlier home closed, the
    // three made from the templates, the base's schema brought up to date
    // and the accounts stored (the first the administrator, the others
    // operators). Fails the test on a step that fails.
    static void openHome(const QString &folder, const QStringList &accounts)
    {
        registerSqlCipherDriver();
        for (const char *name : {"base", "Alarm", "Local"})
            DataBaseWrap::closeDataBase(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(folder));
        for (const char *name : {"base", "Alarm", "Local"}) {
            const QString file = folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".db");
            QVERIFY(BaseQueries::startFromTemplate(QString::fromLatin1(name), file));
        }
        deviceLoginMode = 0;
        upgradeBaseSchema();
        for (int i = 0; i < accounts.size(); ++i) {
            QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('%1', %2)")
                                         .arg(accounts.at(i))
                                         .arg(i == 0 ? 0 : 1)));
        }
    }

    // The services started and the main window opened by the start chain;
    // then the page (1200 x 500, not shown). Fails the test when the chain
    // does not end.
    void start()
    {
        m_locator = new Model_ServiceLocator;
        Model_ServiceLocator::createCoreObjects(m_locator);
        Model_ServiceLocator::createObjects(m_locator);
        m_window = new DeviceTableChainWindow;
        Model_ServiceLocator::setMainWindow(m_window);
        Model_ServiceLocator::startServices(m_locator);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->opened, 1, TestTimeScale::ms(60000));
        m_page = new widget_device_table;
        m_page->resize(1200, 500);
    }

    // The page gone, every device logged out, the services deleted.
    void stop()
    {
        delete m_page;
        m_page = nullptr;
        if (KTEquipmentModel *list = devices())
            list->logoutAll();
        delete m_locator;
        m_locator = nullptr;
        delete m_window;
        m_window = nullptr;
    }

    widget_device_table *page() const { return m_page; }
    static KTEquipmentModel *devices() { return Model_ServiceLocator::getEquipmentModel(); }

    static DeviceIteminfo *device(qulonglong id)
    {
        return devices() != nullptr ? devices()->findDeviceById(id) : nullptr;
    }

    // The table row of the device, -1 when it is not listed.
    static int row(qulonglong id)
    {
        for (int row = 0; devices() != nullptr && row < devices()->rowCount(); ++row) {
            if (devices()->deviceAt(row)->ID == id)
                return row;
        }
        return -1;
    }

    static void fill(Widget_Device_Add *form, const DeviceAddEntry &entry)
    {
        form->m_pDeviceName->setText(entry.name);
        form->m_pLoginType->setCurrentIndex(0);
        form->m_pIpAddress->setText(entry.address);
        form->m_pPort->setText(entry.port);
        form->m_pUserName->setText(entry.user);
        form->m_plinepassword->setText(entry.password);
    }

    // Adds through the add dialog the page opened: as the page's dialog
    // runner answers, the dialog's result and the new device's object.
    static int addThroughForm(QWidget *content, QObject **result, const DeviceAddEntry &entry)
    {
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        fill(form, entry);
        return pressAdd(form, result);
    }

    // The add or modify dialog's button, as the page's dialog runner answers.
    static int pressAdd(Widget_Device_Add *form, QObject **result)
    {
        QObject *done = nullptr;
        QObject::connect(form, &Widget_DialogBase::doneRequest, form,
                         [&done](ResultType, QObject *object) { done = object; });
        form->addDevice();
        *result = done;
        return done != nullptr ? int(ResultAccepted) : -1;
    }

private:
    Model_ServiceLocator *m_locator = nullptr;
    DeviceTableChainWindow *m_window = nullptr;
    widget_device_table *m_page = nullptr;
};
