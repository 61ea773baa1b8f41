// The two small dialogs of the LAN search page: the user name and password
// for adding found devices (to a single row or as texts for all checked rows)
// and the address range of a filter search with its typing rules.
#include "core/languagetable.h"
#include "devices/ktequipment.h"
#include "devices/onlinedialogtexts.h"
#include "devices/widget_device_online_add.h"
#include "devices/widget_device_online_netfilter.h"
#include "onlinedialogtestsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

class tst_Widget_Device_Online_Add : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addFormAsBuilt();
    void addWithEmptyUserStaysOpen_data();
    void addWithEmptyUserStaysOpen();
    void addEndsWithTheCredentials_data();
    void addEndsWithTheCredentials();
    void filterFormAsBuilt();
    void filterWithAnEmptyAddressStaysOpen_data();
    void filterWithAnEmptyAddressStaysOpen();
    void filterTypingKeepsOnlyAddresses_data();
    void filterTypingKeepsOnlyAddresses();
};

void tst_Widget_Device_Online_Add::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {785, 786, 767, 789, 790, 764})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
}

void tst_Widget_Device_Online_Add::addFormAsBuilt()
{
    Widget_Device_Online_Add form;
    QCOMPARE(form.objectName(), QStringLiteral("Mydialogwidget"));
    QCOMPARE(form.size(), QSize(315, 148));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("label_user"))->text(), LanguageTable::text(785));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("label_passwd"))->text(), LanguageTable::text(786));
    QCOMPARE(form.addButton()->text(), LanguageTable::text(767));
    QCOMPARE(form.addButton()->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(form.userEdit()->objectName(), QStringLiteral("lineEdit_user"));
    QCOMPARE(form.passwordEdit()->objectName(), QStringLiteral("lineEdit_passwd"));
    QCOMPARE(form.passwordEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(form.userEdit()->text().isEmpty());
    QVERIFY(form.passwordEdit()->text().isEmpty());
}

void tst_Widget_Device_Online_Add::addWithEmptyUserStaysOpen_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::newRow("checked rows") << false;
    QTest::newRow("one row") << true;
}

void tst_Widget_Device_Online_Add::addWithEmptyUserStaysOpen()
{
    QFETCH(bool, withRow);
    KTEquipment row;
    row.m_User = QStringLiteral("old");
    row.m_Password = QStringLiteral("oldpw");
    row.m_LoginType = 2;
    Widget_Device_Online_Add form;
    if (withRow)
        form.setRow(&row);
    form.passwordEdit()->setText(QStringLiteral("pw"));
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.addButton(), Qt::LeftButton);
    QCOMPARE(done.count, 0);
    QCOMPARE(row.m_User, QStringLiteral("old"));
    QCOMPARE(row.m_Password, QStringLiteral("oldpw"));
    QCOMPARE(row.m_LoginType, quint16(2));
}

void tst_Widget_Device_Online_Add::addEndsWithTheCredentials_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("password");
    QTest::newRow("checked rows") << false << "Secret#1";
    QTest::newRow("checked rows, empty password") << false << "";
    QTest::newRow("one row") << true << "Secret#1";
    QTest::newRow("one row, empty password") << true << "";
}

void tst_Widget_Device_Online_Add::addEndsWithTheCredentials()
{
    QFETCH(bool, withRow);
    QFETCH(QString, password);
    KTEquipment row;
    row.m_LoginType = 2;
    Widget_Device_Online_Add form;
    if (withRow)
        form.setRow(&row);
    QTest::keyClicks(form.userEdit(), QStringLiteral("operator"));
    QTest::keyClicks(form.passwordEdit(), password);
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.addButton(), Qt::LeftButton);
    QCOMPARE(done.count, 1);
    QCOMPARE(done.result, 1);
    if (withRow) {
        // The row carries the answer and logs in by address from now on.
        QCOMPARE(done.object, nullptr);
        QCOMPARE(row.m_User, QStringLiteral("operator"));
        QCOMPARE(row.m_Password, password);
        QCOMPARE(row.m_LoginType, quint16(0));
        return;
    }
    std::unique_ptr<OnlineDialogTexts> texts(qobject_cast<OnlineDialogTexts *>(done.object));
    QVERIFY(texts != nullptr);
    QCOMPARE(texts->first, QStringLiteral("operator"));
    QCOMPARE(texts->second, password);
    // Rows checked for adding keep their own hints.
    QCOMPARE(row.m_LoginType, quint16(2));
    QVERIFY(row.m_User.isEmpty());
}

void tst_Widget_Device_Online_Add::filterFormAsBuilt()
{
    Widget_Device_Online_NetFilter form;
    QCOMPARE(form.objectName(), QStringLiteral("Mydialogwidget"));
    QCOMPARE(form.size(), QSize(425, 110));
    QCOMPARE(form.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(form.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("label_start"))->text(), LanguageTable::text(789));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("label_end"))->text(), LanguageTable::text(790));
    QCOMPARE(form.searchButton()->text(), LanguageTable::text(764));
    QCOMPARE(form.searchButton()->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(form.startEdit()->objectName(), QStringLiteral("lineEdit_start"));
    QCOMPARE(form.endEdit()->objectName(), QStringLiteral("lineEdit_end"));
    QVERIFY(form.startEdit()->validator() != nullptr);
    QVERIFY(form.endEdit()->validator() != nullptr);
    QVERIFY(form.startEdit()->validator() != form.endEdit()->validator());
}

void tst_Widget_Device_Online_Add::filterWithAnEmptyAddressStaysOpen_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("no start") << "" << "192.0.2.9";
    QTest::newRow("no end") << "192.0.2.1" << "";
    QTest::newRow("neither") << "" << "";
}

void tst_Widget_Device_Online_Add::filterWithAnEmptyAddressStaysOpen()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    Widget_Device_Online_NetFilter form;
    QTest::keyClicks(form.startEdit(), start);
    QTest::keyClicks(form.endEdit(), end);
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.searchButton(), Qt::LeftButton);
    QCOMPARE(done.count, 0);
}

void tst_Widget_Device_Online_Add::filterTypingKeepsOnlyAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("whole address") << "192.0.2.254" << "192.0.2.254";
    QTest::newRow("three parts stay as typed") << "192.0.2" << "192.0.2";
    QTest::newRow("trailing dot stays") << "192.0.2." << "192.0.2.";
    QTest::newRow("part above 255") << "192.0.2.256" << "192.0.2.25";
    QTest::newRow("first part above 255") << "300.1.1.1" << "30.1.1.1";
    QTest::newRow("leading zero") << "192.0.02.1" << "192.0.0.1";
    QTest::newRow("letters") << "19a2.0.2.1" << "192.0.2.1";
    QTest::newRow("fifth part") << "192.0.2.1.5" << "192.0.2.15";
}

void tst_Widget_Device_Online_Add::filterTypingKeepsOnlyAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Widget_Device_Online_NetFilter form;
    QTest::keyClicks(form.startEdit(), typed);
    QTest::keyClicks(form.endEdit(), QStringLiteral("192.0.2.200"));
    QCOMPARE(form.startEdit()->text(), kept);
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.searchButton(), Qt::LeftButton);
    QCOMPARE(done.count, 1);
    QCOMPARE(done.result, 1);
    std::unique_ptr<OnlineDialogTexts> texts(qobject_cast<OnlineDialogTexts *>(done.object));
    QVERIFY(texts != nullptr);
    QCOMPARE(texts->first, kept);
    QCOMPARE(texts->second, QStringLiteral("192.0.2.200"));
}

QTEST_MAIN(tst_Widget_Device_Online_Add)
#include "tst_widget_device_online_add.moc"
