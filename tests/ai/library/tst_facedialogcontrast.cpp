// The dialogs of the face library, the AI pages and the e-map (face editors,
// group pickers, copy and alarm-out choices, schedules, holidays, repeat
// visitors, exports; the map and hot-region editors), readable in both
// looks. Devices are offline records: nothing connects.
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmoutwidget.h"
#include "ai/alarms/ktfdalarmschedulewidget.h"
#include "ai/alarms/ktfdalarmwidget.h"
#include "ai/attendance/ktaiattendancefillcheck.h"
#include "ai/attendance/ktholidayaddwidget.h"
#include "ai/faces/addfacetogrpwidget.h"
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceiteminfo.h"
#include "ai/faces/groupwidget.h"
#include "ai/faces/seldevfacepicdialog.h"
#include "ai/library/ktchangegroupface.h"
#include "ai/library/ktexportfacepicdlg.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "ai/library/ktfaceconfigbackupdatabasedialog.h"
#include "ai/library/ktfaceconfigdevicedialog.h"
#include "ai/library/ktfacedetailinfoobj.h"
#include "ai/library/ktselectfacegroupdialog.h"
#include "ai/occupancy/ktscenealarmwidget.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "ai/occupancy/ktsceneimagewidget.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "ai/visitors/ktrepeatvisitorsdetailinfomation.h"
#include "ai/visitors/ktrepeatvisitorsfaceimage.h"
#include "comm/deviceiteminfo.h"
#include "emap/ktaddemapwidget.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/widget_emap_addhotregion.h"
#include "emap/widget_emap_modify_object.h"
#include "support/dialogcontrast.h"

#include <QJsonObject>

// Runs one check over many dialogs. initTestCase fills m_table with a name and a builder for each
// dialog, everyTextReads_data turns the table into test rows, and everyTextReads measures the
// dialog of its row. A new dialog is covered by adding one entry to the table.
class tst_FaceDialogContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextReads_data();
    void everyTextReads();

private:
    // Declared first and so destroyed last, after the device, the maps and the table that were
    // made while it was in place.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The builders hold a plain pointer to this device, so it has to live as long as m_table is
    // used.
    std::unique_ptr<DeviceIteminfo> m_device;
    // The map builders take the address of these members when they run. That is why the maps and
    // the object belong to the class and are not locals of initTestCase.
    KTEmap m_map{QStringLiteral("Ground floor"), QString()};
    KTEmap m_other{QStringLiteral("First floor"), QString()};
    KTEmapObject m_object;
    // Filled once, before Qt asks for the data rows, and then used by both the data function and
    // the test.
    DialogContrast::Table m_table;
};

void tst_FaceDialogContrast::initTestCase()
{
    // Comes before the device and before a builder can run, so what it sets up is there for both.
    m_locator = DialogContrast::setUp();
    m_device = std::make_unique<DeviceIteminfo>(false);
    // A face of group 2, one of the two groups below. The same record serves the face editors and
    // the picture export.
    const QJsonObject face{{"Name", "Ann"}, {"GrpId", 2}, {"Id", 11}, {"Gender", 1}, {"fAttrAge", 30}};
    const QMap<qint64, QJsonObject> groups{{1, QJsonObject{{"GrpId", 1}, {"Name", "Staff"}}},
                                           {2, QJsonObject{{"GrpId", 2}, {"Name", "Visitors"}}}};
    FaceDetailPerson person;
    person.name = QStringLiteral("Ann");
    person.age = 30;
    person.phone = QStringLiteral("555 0100");
    // The lambdas copy this plain pointer because a unique_ptr cannot be copied into them.
    // Ownership stays with m_device.
    DeviceIteminfo *device = m_device.get();
    // The builders run later, when a row is measured, so the dialogs do not exist yet here. By
    // then the locals of this function are gone, which is why face, groups and person are captured
    // by value; a reference would dangle. Each call makes a new object that this class does not
    // keep. The name selects the entry in everyTextReads, so every entry needs its own.
    m_table = {
        {QStringLiteral("face add"), {[device, face] { return new FaceItemInfo(FaceItemInfo::AddMode, device, face); }}},
        {QStringLiteral("face modify"),
         {[device, face] { return new FaceItemInfo(FaceItemInfo::ModifyMode, device, face); }}},
        {QStringLiteral("face show"),
         {[device, face] { return new FaceItemInfo(FaceItemInfo::ShowFaceMode, device, face); }}},
        {QStringLiteral("face to group"), {[groups] { return new AddFaceToGrpWidget(groups); }}},
        {QStringLiteral("add option"), {[] { return new AddOptionDialog; }}},
        {QStringLiteral("face group"), {[] { return new GroupWidget; }}},
        {QStringLiteral("attendance fill check"), {[] { return new ktAIAttendanceFillCheck; }}},
        {QStringLiteral("alarm copy"), {[] { return new ktAlarmCopyWidget; }}},
        {QStringLiteral("alarm out"),
         {[] {
              // "Out 1" is in both lists and "Out 2" only in the first, so the two entries reach
              // the widget in different states.
              return new ktAlarmOutWidget({QStringLiteral("Out 1"), QStringLiteral("Out 2")}, {QStringLiteral("Out 1")},
                                          false);
          }}},
        {QStringLiteral("change group face"), {[device] { return new ktChangeGroupFace(nullptr, device); }}},
        {QStringLiteral("export face pictures"), {[face] { return new KTExportFacePicDlg({face}); }}},
        {QStringLiteral("face config add face"), {[device] { return new KTFaceConfigAddFaceDialog(nullptr, device); }}},
        {QStringLiteral("face config backup"), {[device] { return new KTFaceConfigBackupDataBaseDialog(device); }}},
        {QStringLiteral("face config device"), {[device] { return new KTFaceConfigDeviceDialog(nullptr, device); }}},
        {QStringLiteral("face detail"), {[person] { return new KTFaceDetailinfoObj(person); }}},
        {QStringLiteral("fd alarm schedule"), {[] { return new ktFDAlarmSchedulewidget; }}},
        {QStringLiteral("fd alarm"), {[] { return new ktFDAlarmwidget; }}},
        {QStringLiteral("holiday add"), {[] { return new ktHolidayAddWidget({QStringLiteral("New Year")}); }}},
        {QStringLiteral("repeat snapped face picker"), {[device] { return new KTRepeatSelSnapedFacePicDialog(device); }}},
        {QStringLiteral("repeat visitor detail"), {[] { return new KTRepeatVisitorsDetailInfomation; }}},
        {QStringLiteral("repeat visitor add group"), {[device] { return new KTRepeatVisitorsAddGroupDialog(device); }}},
        {QStringLiteral("scene alarm"), {[] { return new ktSceneAlarmWidget; }}},
        {QStringLiteral("occupancy counter"), {[device] { return new ktSceneCCountWidget(device, 0); }}},
        {QStringLiteral("scene image"), {[] { return new ktSceneImageWidget; }}},
        {QStringLiteral("select face group"), {[device] { return new KTSelectFaceGroupDialog(nullptr, device); }}},
        {QStringLiteral("device face picker"), {[device] { return new SelDevFacePicDialog(device); }}},
        {QStringLiteral("emap add"), {[] { return new KTAddEmapWidget; }}},
        {QStringLiteral("emap modify"), {[this] { return new KTAddEmapWidget(nullptr, &m_map); }}},
        {QStringLiteral("emap hot region"),
         {[this] { return new Widget_emap_addHotRegion(&m_map, QList<KTEmap *>{&m_map, &m_other}); }}},
        {QStringLiteral("emap modify object"), {[this] { return new Widget_emap_modify_object(&m_object); }}},
    };
}

void tst_FaceDialogContrast::everyTextReads_data()
{
    // Has to supply the columns "brand" and "dialog", which everyTextReads fetches by exactly
    // these names.
    DialogContrast::addRows(m_table);
}

void tst_FaceDialogContrast::everyTextReads()
{
    QFETCH(QString, brand);
    QFETCH(QString, dialog);
    // Returns the texts that fail the check for one dialog in one brand. An empty list is a pass.
    const QStringList low = DialogContrast::measureRow(m_table, brand, dialog);
    // The message puts each failing text on its own line, so one run shows all of them for the row
    // instead of stopping at the first.
    QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
}

// The dialogs are widgets, so the generated main() has to create an application object before the
// tests start.
QTEST_MAIN(tst_FaceDialogContrast)
#include "tst_facedialogcontrast.moc"
