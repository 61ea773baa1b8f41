#include "accounts/widget_superuser_register.h"

#include "core/languagetable.h"
#include "storage/passwordcipher.h"
#include "widgets/dialog_base.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class tst_Widget_SuperUser_register : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registration_data();
    void registration();
};

void tst_Widget_SuperUser_register::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
}

void tst_Widget_SuperUser_register::registration_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("tip");

    QTest::newRow("matching password of 8 characters") << "Admin123" << "Admin123" << false << true << -1;
    QTest::newRow("auto login ticked") << "Secret-Pass-9" << "Secret-Pass-9" << true << true << -1;
    QTest::newRow("7 characters are too few") << "Admin12" << "Admin12" << false << false << 1323;
    QTest::newRow("empty password") << "" << "" << false << false << 1323;
    QTest::newRow("confirmation differs") << "Admin123" << "Admin124" << false << false << 934;
    QTest::newRow("confirmation differs in case") << "Admin123" << "admin123" << false << false << 934;
}

void tst_Widget_SuperUser_register::registration()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, autoLogin);
    QFETCH(bool, accepted);
    QFETCH(int, tip);

    auto *content = new Widget_SuperUser_register(nullptr);
    Dialog_Base dialog(content, QString(), nullptr, true, 0);
    bool stillOpen = false;
    QString tipShown;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(content->findChild<QLineEdit *>(QStringLiteral("m_pEdtPwd")), password);
        QTest::keyClicks(content->findChild<QLineEdit *>(QStringLiteral("m_pEdtPwdConfirm")), confirmation);
        content->findChild<QCheckBox *>(QStringLiteral("m_pChkLoginLater"))->setChecked(autoLogin);
        content->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
        stillOpen = dialog.isVisible();
        tipShown = content->findChild<QLabel *>(QStringLiteral("LabelRedTip"))->text();
        if (stillOpen)
            dialog.closeDialog();
    });

    const int result = dialog.exec();
    if (accepted) {
        QCOMPARE(result, 1);
        QCOMPARE(content->passwordLength(), password.size());
        QCOMPARE(decryptPasswordText(content->scrambledPassword()), password);
        QVERIFY(content->scrambledPassword() != password);
        QCOMPARE(content->autoLoginChecked(), autoLogin);
    } else {
        QVERIFY(stillOpen);
        QCOMPARE(result, -1);
        QCOMPARE(tipShown, LanguageTable::text(tip));
        QVERIFY(content->scrambledPassword().isEmpty());
        QCOMPARE(content->passwordLength(), 0);
    }
}

QTEST_MAIN(tst_Widget_SuperUser_register)
#include "tst_widget_superuser_register.moc"
