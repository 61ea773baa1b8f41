// The dialogs of the device and switch pages (add, modify, online add and
// filter, initialise, upgrade, groups, channels; the switch windows),
// readable in both looks. Devices are offline records: nothing connects.
#include "comm/deviceiteminfo.h"
#include "devices/ktdeviceupdatewidget.h"
#include "devices/widget_channel_add.h"
#include "devices/widget_device_add.h"
#include "devices/widget_device_initialize.h"
#include "devices/widget_device_modify_new.h"
#include "devices/widget_device_online_add.h"
#include "devices/widget_device_online_netfilter.h"
#include "devices/widget_group_add.h"
#include "devices/widget_qbarcode.h"
#include "model/ktchanneldata.h"
#include "services/dev_info_s.h"
#include "services/devicepassword/recoverpswinitpage.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "support/dialogcontrast.h"
#include "switch/ktdevicedetails.h"
#include "switch/ktdevicestatuspage.h"
#include "switch/kteventhandling.h"
#include "switch/ktexportimage.h"
#include "switch/ktmodifyname.h"
#include "switch/ktremoteswitchsetting.h"
#include "switch/ktshowpath.h"
#include "switch/ktswitchconfig.h"
#include "switch/ktunknowndevlist.h"
#include "switch/topologyrecords.h"
#include "widgets/dialogs/widget_channel_modify.h"

// The table is the link between the two test functions: the data function turns it into rows, and
// the test uses the brand and dialog of a row to have that dialog built and measured.
class tst_DevicesDialogContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextReads_data();
    void everyTextReads();

private:
    // Declared first and therefore destroyed last, after the device, the channel and the table
    // that were set up while it was in place.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_device;
    DEV_INFO_S m_record;
    ktChannelData m_channel;
    // The makers in the table capture this and pass on pointers to m_record, m_channel and
    // m_device, so the table may not be used beyond the life of this object.
    DialogContrast::Table m_table;
};

// QtTest runs this before it asks everyTextReads_data for rows, so the table is complete by then.
// setUp() comes first because the device record is created on top of what it prepares.
void tst_DevicesDialogContrast::initTestCase()
{
    m_locator = DialogContrast::setUp();
    m_device = std::make_unique<DeviceIteminfo>(false);
    m_channel.setObjectName(QStringLiteral("channel"));
    // This local is gone when the last maker runs, which is why that lambda captures it by value
    // and not by reference.
    SwitchPeerDevInfo peer;
    peer.ip = QStringLiteral("127.0.0.9");
    peer.mac = QStringLiteral("00-11-22-33-44-55");
    peer.name = QStringLiteral("Camera 9");
    // The entries are functions, so no dialog is built here; each call makes a new one with new. A
    // new dialog gets tested by adding a name and a maker. The name ends up in the test row and
    // should be unique.
    m_table = {
        {QStringLiteral("device add"), {[] { return new Widget_Device_Add; }}},
        {QStringLiteral("device modify"), {[this] { return new widget_device_modify_new(nullptr, &m_record); }}},
        {QStringLiteral("device online add"), {[] { return new Widget_Device_Online_Add; }}},
        {QStringLiteral("device online filter"), {[] { return new Widget_Device_Online_NetFilter; }}},
        {QStringLiteral("device initialize"), {[] { return new widget_Device_Initialize; }}},
        {QStringLiteral("device upgrade"), {[] { return new KTDeviceUpdateWidget(0); }}},
        {QStringLiteral("group add"), {[] { return new Widget_Group_Add(QStringList{QStringLiteral("Hall")}); }}},
        {QStringLiteral("channel add"), {[] { return new widget_channel_add; }}},
        {QStringLiteral("channel modify"), {[this] { return new widget_channel_modify(&m_channel); }}},
        {QStringLiteral("password recovery set-up"), {[] { return new recoverPswInitPage; }}},
        {QStringLiteral("password recovery"), {[] { return new recoverPswUsePage; }}},
        {QStringLiteral("barcode"), {[] { return new Widget_QBarcode; }}},
        {QStringLiteral("switch details"), {[] { return new ktDevicedetails(1); }}},
        {QStringLiteral("switch status"), {[this] { return new KTDeviceStatusPage(m_device.get()); }}},
        {QStringLiteral("switch event handling"),
         {[this] { return new ktEventHandling(m_device.get(), QStringLiteral("Switch"), nullptr); }}},
        {QStringLiteral("switch export image"), {[] { return new ktExportImage; }}},
        {QStringLiteral("switch modify name"), {[] { return new ktModifyName; }}},
        {QStringLiteral("switch remote setting"), {[this] { return new ktRemoteSwitchSetting(m_device.get()); }}},
        {QStringLiteral("switch show path"), {[] { return new ktShowPath; }}},
        {QStringLiteral("switch config"), {[] { return new ktSwitchConfig; }}},
        {QStringLiteral("switch unknown devices"), {[peer] { return new ktUnknownDevList({peer}); }}},
    };
}

void tst_DevicesDialogContrast::everyTextReads_data()
{
    DialogContrast::addRows(m_table);
}

void tst_DevicesDialogContrast::everyTextReads()
{
    QFETCH(QString, brand);
    QFETCH(QString, dialog);
    // The returned list holds the texts that failed to read well; an empty list passes the row.
    const QStringList low = DialogContrast::measureRow(m_table, brand, dialog);
    // Joined by line breaks, so that one run reports all the failing texts of a dialog instead of
    // stopping at the first.
    QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_DevicesDialogContrast)
#include "tst_devicesdialogcontrast.moc"
