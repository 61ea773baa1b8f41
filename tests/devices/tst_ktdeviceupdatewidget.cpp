// The firmware-upgrade dialog's content: its pages, the operator's consent
// in account and device-login mode, and the progress the device reports.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktdeviceupdatewidget.h"
#include "storage/localconfig.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each test builds its own dialog content and reads it back through child object names such as
// "tablebtn", "m_LabTip" and "page_2", so those names are part of what is tested. Page 0 holds the
// offer, showLatest() turns to page 1, and the operator's Yes turns to page 2, where progress
// reports change the tip.
class tst_KTDeviceUpdateWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void pagesAndTexts();
    void progressTexts_data();
    void progressTexts();
    void consent_data();
    void consent();
    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();

private:
    // The name has to belong to an existing QLabel child, since the result of findChild is
    // dereferenced at once.
    static QString label(KTDeviceUpdateWidget &widget, const char *name)
    {
        return widget.findChild<QLabel *>(QLatin1String(name))->text();
    }
};

void tst_KTDeviceUpdateWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Expected and shown texts come from the same table, so without a loaded table the comparisons
    // below would prove little.
    QVERIFY(LanguageTable::count() > 1900);
    // consent() emits a signal of this login device, so it has to exist before the tests run.
    Model_ServiceLocator::createLoginDevices(this);
    QVERIFY(Model_ServiceLocator::getLoginDevice() != nullptr);
}

void tst_KTDeviceUpdateWidget::cleanup()
{
    // The mode is a global that consent() sets. Qt Test calls cleanup() after every data row, so a
    // row with mode 1 does not leak into the next test.
    deviceLoginMode = 0;
}

void tst_KTDeviceUpdateWidget::pagesAndTexts()
{
    KTDeviceUpdateWidget widget(1);
    QCOMPARE(widget.objectName(), QStringLiteral("KTDeviceUpdateWidget"));
    QCOMPARE(widget.mode(), 1);
    QCOMPARE(widget.currentPage(), 0);
    QCOMPARE(widget.findChildren<QPushButton *>(QStringLiteral("tablebtn")).size(), 4);
    QStringList texts;
    for (QPushButton *button : widget.findChildren<QPushButton *>(QStringLiteral("tablebtn")))
        texts << button->text();
    // findChildren returns buttons in the order of the object tree, so both lists are sorted and
    // only the set of texts counts. Text 754 is expected twice because two of the four buttons
    // carry it.
    texts.sort();
    QStringList expected{LanguageTable::text(762), LanguageTable::text(763), LanguageTable::text(754),
                         LanguageTable::text(754)};
    expected.sort();
    QCOMPARE(texts, expected);

    // Device texts are shown as they stand, never as markup.
    widget.setVersionInfo(QStringLiteral("<b>N8</b>"), QStringLiteral("V1"), QStringLiteral("V2"), QString());
    QCOMPARE(label(widget, "m_LabDevType"), QStringLiteral("<b>N8</b>"));
    // text() returns the raw string in any format, so the comparison above would also pass with a
    // label that renders bold. The format check is what proves that the tags are not interpreted.
    QCOMPARE(widget.findChild<QLabel *>("m_LabDevType")->textFormat(), Qt::PlainText);
    QCOMPARE(widget.currentPage(), 0);
    widget.showLatest(LanguageTable::text(549));
    QCOMPARE(widget.currentPage(), 1);
    QCOMPARE(label(widget, "m_LabLatest"), LanguageTable::text(549));
}

void tst_KTDeviceUpdateWidget::progressTexts_data()
{
    QTest::addColumn<QJsonObject>("report");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("ok");
    QTest::newRow("downloading") << QJsonObject{{"UpgradeStatus", 3}, {"UpgradeProcess", 20}}
                                 << LanguageTable::text(518) << false;
    QTest::newRow("writing") << QJsonObject{{"UpgradeStatus", 2}} << LanguageTable::text(519) << false;
    QTest::newRow("restarting") << QJsonObject{{"UpgradeStatus", 1}} << LanguageTable::text(1025) << false;
    QTest::newRow("done shows OK") << QJsonObject{{"UpgradeStatus", 0}} << LanguageTable::text(520) << true;
    // The status is a JSON string here. It counts as 0, not as 2, so the tip becomes 520 instead
    // of 519 and OK appears.
    QTest::newRow("a text reads as 0") << QJsonObject{{"UpgradeStatus", "2"}} << LanguageTable::text(520) << true;
    QTest::newRow("unknown status keeps the text") << QJsonObject{{"UpgradeStatus", 9}} << LanguageTable::text(517)
                                                   << false;
}

void tst_KTDeviceUpdateWidget::progressTexts()
{
    QFETCH(QJsonObject, report);
    QFETCH(QString, tip);
    QFETCH(bool, ok);
    KTDeviceUpdateWidget widget(0);
    widget.OnBtnYesClicked();
    QCOMPARE(widget.currentPage(), 2);
    // Text 517 is the starting tip. The row with status 9 expects to find it again after its
    // report.
    QCOMPARE(label(widget, "m_LabTip"), LanguageTable::text(517));
    widget.upgradeStatusResp(report);
    QCOMPARE(label(widget, "m_LabTip"), tip);
    QPushButton *okButton = nullptr;
    // The button text cannot tell the two 754 buttons apart, so the page that holds the button
    // decides.
    for (QPushButton *button : widget.findChildren<QPushButton *>(QStringLiteral("tablebtn"))) {
        if (button->parentWidget()->objectName() == QLatin1String("page_2"))
            okButton = button;
    }
    QVERIFY(okButton != nullptr);
    // The widget is never shown, so isVisible() would be false for both outcomes. isHidden() tells
    // whether the button itself was hidden.
    QCOMPARE(!okButton->isHidden(), ok);
    // A later report changes the text and leaves OK as it is.
    widget.upgradeStatusResp(QJsonObject{{"UpgradeStatus", 2}});
    // In the "done" row the tip goes from 520 back to 519 while OK stays shown. In the
    // "downloading" row OK is still hidden.
    QCOMPARE(label(widget, "m_LabTip"), LanguageTable::text(519));
    QCOMPARE(!okButton->isHidden(), ok);
}

void tst_KTDeviceUpdateWidget::consent_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("loginMode");
    // The number of postUpgradeToDev signals expected from one Yes.
    QTest::addColumn<int>("posted");
    QTest::newRow("account mode, FTP offer") << 1 << 0 << 1;
    QTest::newRow("account mode, HTTP offer") << 0 << 0 << 1;
    QTest::newRow("device-login mode upgrades the login device itself") << 1 << 1 << 0;
}

void tst_KTDeviceUpdateWidget::consent()
{
    QFETCH(int, mode);
    QFETCH(int, loginMode);
    QFETCH(int, posted);
    // Set before the widget is built, so that both its construction and the click run in the row's
    // mode.
    deviceLoginMode = loginMode;
    KTDeviceUpdateWidget widget(mode);
    QSignalSpy consent(&widget, &KTDeviceUpdateWidget::postUpgradeToDev);
    widget.OnBtnYesClicked();
    QCOMPARE(consent.count(), posted);
    // The signal's argument is true for mode 1 and false for mode 0. Without a signal there is no
    // first entry to read, hence the condition.
    if (posted)
        QCOMPARE(consent.first().first().toBool(), mode == 1);
    QCOMPARE(widget.currentPage(), 2);
    // The login device's progress reaches the page in both modes.
    emit Model_ServiceLocator::getLoginDevice()->updateProcessBar(QJsonObject{{"UpgradeStatus", 1}});
    // The test never hands the login device to the widget, so this passes only if the widget
    // listens to it by itself.
    QCOMPARE(label(widget, "m_LabTip"), LanguageTable::text(1025));
}

void tst_KTDeviceUpdateWidget::buttonsEndTheDialog_data()
{
    QTest::addColumn<int>("textId");
    QTest::addColumn<int>("result");
    QTest::newRow("No cancels") << 763 << -1;
    QTest::newRow("OK of the latest-version page confirms") << 754 << 0;
}

void tst_KTDeviceUpdateWidget::buttonsEndTheDialog()
{
    QFETCH(int, textId);
    QFETCH(int, result);
    KTDeviceUpdateWidget widget(0);
    QList<int> done;
    connect(&widget, &KTDeviceUpdateWidget::doneRequest, this, [&done](ResultType code, QObject *) { done << code; });
    for (QPushButton *button : widget.findChildren<QPushButton *>(QStringLiteral("tablebtn"))) {
        if (button->text() == LanguageTable::text(textId)) {
            // click() works on an enabled button even when its page is not the current one. The
            // loop stops after one click because two buttons carry text 754.
            button->click();
            break;
        }
    }
    // Comparing the whole list also checks that the dialog ended exactly once.
    QCOMPARE(done, QList<int>{result});
}

QTEST_MAIN(tst_KTDeviceUpdateWidget)
#include "tst_ktdeviceupdatewidget.moc"
