// The dialogs of the account, alarm and about pages (and the urgent alarm
// bar, a window of its own) and the shared dialogs
// every page opens (confirmation box, password change and check, copy to,
// record type), readable in both looks.
#include "accounts/widget_account_add.h"
#include "accounts/widget_account_copy.h"
#include "accounts/widget_account_table.h"
#include "accounts/widget_resetpwd.h"
#include "accounts/widget_superuser_register.h"
#include "accounts/widget_userlogin.h"
#include "ai/setup/ktsetupcopywidget.h"
#include "alarms/alarmlistdialog.h"
#include "alarms/alarmvideoscreen.h"
#include "alarms/dialog_alarm.h"
#include "alarms/ktcopyalarmconfig.h"
#include "app/widget_about.h"
#include "playback/ktrecordtypewidget.h"
#include "preview/checkcurrentpassword.h"
#include "storage/ktuser.h"
#include "support/dialogcontrast.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/dialogs/widget_confirmbox.h"

// Builds each listed dialog and fails when the contrast measurement returns any line for it.
// initTestCase fills a table that pairs a name with a function creating the dialog; the data
// function turns that table into test rows, and everyTextReads measures one row, a brand and a
// dialog name, per run. Qt Test runs initTestCase first, so the table is complete before the rows
// are made.
class tst_AccountsDialogContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextReads_data();
    void everyTextReads();

private:
    // Declared first and so destroyed last: the table, whose first entry points into this object,
    // and the account go before the locator does.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    KTUser m_account;
    DialogContrast::Table m_table;
};

void tst_AccountsDialogContrast::initTestCase()
{
    m_locator = DialogContrast::setUp();
    m_account.setObjectName(QStringLiteral("account"));
    // Each entry holds a function, not a dialog, so nothing is built here and the LanguageTable
    // texts are looked up only when an entry's function runs. The account entry captures this
    // because its dialog receives a pointer to m_account, which must outlive that dialog.
    m_table = {
        {QStringLiteral("account add"), {[this] { return new Widget_Account_Add(true, &m_account, -1); }}},
        {QStringLiteral("account copy"), {[] { return new Widget_Account_Copy; }}},
        {QStringLiteral("reset password"), {[] { return new Widget_ResetPwd; }}},
        {QStringLiteral("super user register"), {[] { return new Widget_SuperUser_register; }}},
        {QStringLiteral("user login"), {[] { return new Widget_UserLogin; }}},
        {QStringLiteral("account table"), {[] { return new Widget_Account_Table; }}},
        {QStringLiteral("alarm list"), {[] { return new AlarmListDialog; }}},
        {QStringLiteral("alarm video"), {[] { return new AlarmVideoScreen; }}},
        {QStringLiteral("urgent alarm bar"),
         {[] {
              // The bar gets one sample record before it is returned, so that it is measured with
              // a device name, time and kind filled in.
              auto *bar = new Dialog_Alarm(LanguageTable::text(60));
              UrgentAlarmRecord record;
              record.deviceName = QStringLiteral("Warehouse NVR");
              record.time = QStringLiteral("2026-12-30 04:00:00");
              record.kind = LanguageTable::text(4);
              bar->appendAlarm(record);
              return bar;
          },
          true}},
        {QStringLiteral("copy alarm config"), {[] { return new KTCopyAlarmConfig; }}},
        {QStringLiteral("about"), {[] { return new Widget_About; }}},
        {QStringLiteral("verify password"), {[] { return new ktVerifyPassWord; }}},
        {QStringLiteral("check current password"), {[] { return new CheckCurrentPassword(nullptr, QStringLiteral("x")); }}},
        {QStringLiteral("record type"), {[] { return new ktRecordTYpeWidget; }}},
        {QStringLiteral("setup copy"), {[] { return new ktSetupCopyWidget; }}},
        {QStringLiteral("change password"), {[] { return new widget_ChangePwd; }}},
        {QStringLiteral("confirm box"), {[] { return new Widget_ConfirmBox(LanguageTable::text(23)); }}},
        {QStringLiteral("confirm box with check"),
         {[] { return new Widget_ConfirmBox(LanguageTable::text(23), nullptr, true, LanguageTable::text(4)); }}},
    };
}

void tst_AccountsDialogContrast::everyTextReads_data()
{
    DialogContrast::addRows(m_table);
}

void tst_AccountsDialogContrast::everyTextReads()
{
    // QFETCH finds values by variable name, so brand and dialog must match the column names that
    // addRows defines.
    QFETCH(QString, brand);
    QFETCH(QString, dialog);
    const QStringList low = DialogContrast::measureRow(m_table, brand, dialog);
    // An empty list passes; otherwise the failure message carries every returned line, one below
    // the other.
    QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
}

// The dialogs are widgets and need an application object with GUI support, which the guiless main
// does not create.
QTEST_MAIN(tst_AccountsDialogContrast)
#include "tst_accountsdialogcontrast.moc"
