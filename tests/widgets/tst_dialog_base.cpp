#include "widgets/dialog_base.h"
#include "widgets/dialog_titlebar.h"
#include "widgets/widget_confirmbox.h"
#include "widgets/widget_dialogbase.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// A content that ends its dialog the way the test tells it to.
class EndingContent : public Widget_DialogBase
{
public:
    EndingContent()
    {
        setFixedSize(200, 100);
    }
    void end(int code, QObject *result) { emit doneRequest(code, result); }
};

} // namespace

class tst_DialogBase : public QObject
{
    Q_OBJECT

private slots:
    void contentResult_data();
    void contentResult();
    void closeGestures_data();
    void closeGestures();
    void openDialogCount_data();
    void openDialogCount();
    void frameSize();
    void changeDialogSize_data();
    void changeDialogSize();
    void confirmBox_data();
    void confirmBox();
    void confirmBoxKeepsItsSize();
};

void tst_DialogBase::contentResult_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("withObject");
    QTest::addColumn<bool>("objectKept");

    QTest::newRow("accepted with a result object") << 1 << true << true;
    QTest::newRow("accepted without a result object") << 1 << false << false;
    QTest::newRow("confirmed keeps no result object") << 0 << true << false;
    QTest::newRow("cancelled keeps no result object") << -1 << true << false;
}

void tst_DialogBase::contentResult()
{
    QFETCH(int, code);
    QFETCH(bool, withObject);
    QFETCH(bool, objectKept);

    QObject result;
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QStringLiteral("title"), nullptr, true, 0);
    QSignalSpy closing(&dialog, &Dialog_Base::sendCloseReq);
    QTimer::singleShot(0, content, [&] { content->end(code, withObject ? &result : nullptr); });

    QCOMPARE(dialog.exec(), code);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(dialog.resultObject, objectKept ? &result : nullptr);
}

void tst_DialogBase::closeGestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("title bar close button") << "closeButton";
    QTest::newRow("escape key") << "escape";
    QTest::newRow("window close request") << "close";
    QTest::newRow("closeDialog without code") << "closeDialog";
}

void tst_DialogBase::closeGestures()
{
    // Every way of closing reads as cancel: 0 would be "yes" to a confirm box.
    QFETCH(QString, gesture);
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QString(), nullptr, true, 0);
    QSignalSpy closing(&dialog, &Dialog_Base::sendCloseReq);

    QTimer::singleShot(0, &dialog, [&] {
        if (gesture == QLatin1String("closeButton"))
            dialog.titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"))->click();
        else if (gesture == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (gesture == QLatin1String("close"))
            dialog.close();
        else
            dialog.closeDialog();
    });

    QCOMPARE(dialog.exec(), -1);
    QCOMPARE(closing.count(), 1);
}

void tst_DialogBase::openDialogCount_data()
{
    QTest::addColumn<bool>("counted");
    QTest::newRow("counted dialog") << true;
    QTest::newRow("modeless dialog not counted") << false;
}

void tst_DialogBase::openDialogCount()
{
    QFETCH(bool, counted);
    const int before = Dialog_Base::openDialogCount;
    {
        Dialog_Base dialog(new EndingContent, QString(), nullptr, counted, 0);
        QCOMPARE(Dialog_Base::openDialogCount, before + (counted ? 1 : 0));
    }
    QCOMPARE(Dialog_Base::openDialogCount, before);
}

void tst_DialogBase::frameSize()
{
    auto *content = new EndingContent;
    Dialog_Base dialog(content, QStringLiteral("Settings"), nullptr, true, 0);
    dialog.show();
    QCOMPARE(dialog.titleBar()->height(), 30);
    QCOMPARE(dialog.size(), QSize(200, 130));
    QCOMPARE(dialog.titleBar()->title(), QStringLiteral("Settings"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    dialog.setTitle(QStringLiteral("Other"));
    QCOMPARE(dialog.titleBar()->title(), QStringLiteral("Other"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
}

void tst_DialogBase::changeDialogSize_data()
{
    QTest::addColumn<QSize>("start");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("1CIF") << QSize(704, 576) << 0 << QSize(352, 288);
    QTest::newRow("4CIF") << QSize(352, 288) << 1 << QSize(704, 576);
    QTest::newRow("already that wide") << QSize(352, 100) << 0 << QSize(352, 100);
    QTest::newRow("unknown mode") << QSize(200, 100) << 2 << QSize(200, 100);
}

void tst_DialogBase::changeDialogSize()
{
    QFETCH(QSize, start);
    QFETCH(int, mode);
    QFETCH(QSize, expected);

    auto *content = new EndingContent;
    content->setFixedSize(start);
    Dialog_Base dialog(content, QString(), nullptr, false, 0);
    QSignalSpy resized(&dialog, &Dialog_Base::sendSizechangeSig);
    dialog.show();
    dialog.OnChangeDialogSize(mode);
    QCoreApplication::processEvents();
    QCOMPARE(content->size(), expected);
    QCOMPARE(dialog.size(), QSize(expected.width(), expected.height() + 30));
    QVERIFY(!resized.isEmpty());
    QCOMPARE(resized.last().at(0).toInt(), expected.width());
}

void tst_DialogBase::confirmBox_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("code");
    QTest::newRow("yes button") << "yes" << 0;
    QTest::newRow("return key on the content") << "return" << 0;
    QTest::newRow("cancel button") << "cancel" << -1;
    QTest::newRow("title bar close") << "close" << -1;
}

void tst_DialogBase::confirmBox()
{
    QFETCH(QString, gesture);
    QFETCH(int, code);

    auto *box = new Widget_ConfirmBox(QStringLiteral("Delete the device?"), nullptr, false, QString());
    Dialog_Base dialog(box, QString(), nullptr, true, 0);
    QTimer::singleShot(0, &dialog, [&] {
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>(QStringLiteral("tablebtn"));
        if (gesture == QLatin1String("yes"))
            buttons.at(0)->click();
        else if (gesture == QLatin1String("cancel"))
            buttons.at(1)->click();
        else if (gesture == QLatin1String("return"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            dialog.titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"))->click();
    });
    QCOMPARE(dialog.exec(), code);
}

void tst_DialogBase::confirmBoxKeepsItsSize()
{
    Widget_ConfirmBox box(QString(500, QLatin1Char('x')), nullptr, false, QString());
    box.show();
    QCOMPARE(box.size(), QSize(330, 120));
    QVERIFY(!box.checkBox()->isVisible());

    Widget_ConfirmBox withCheck(QStringLiteral("Reboot?"), nullptr, true, QStringLiteral("Do not ask again"));
    withCheck.show();
    QVERIFY(withCheck.checkBox()->isVisible());
    QCOMPARE(withCheck.checkBox()->text(), QStringLiteral("Do not ask again"));
}

QTEST_MAIN(tst_DialogBase)
#include "tst_dialog_base.moc"
