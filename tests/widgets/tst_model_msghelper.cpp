#include "widgets/model_msghelper.h"
#include "widgets/widget_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

class tst_Model_MsgHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newNoticeReplacesShownOne();
    void hoverKeepsNoticeOpen();
    void typedNoticeUsesCallersTime();
    void fileLinkIsEscaped_data();
    void fileLinkIsEscaped();
    void refusedNoticeLeavesNoWindow_data();
    void refusedNoticeLeavesNoWindow();
    void emptyTextShowsNothing();
    void titledNoticeStaysAndKeepsItsSize();
    void faceAlarmIsRelayed();
    void lookFollowsEachNotice();

private:
    Model_MsgHelper *m_helper = nullptr;
};

void tst_Model_MsgHelper::init()
{
    m_helper = new Model_MsgHelper;
    m_helper->setShowTimes(200, 400);
}

void tst_Model_MsgHelper::cleanup()
{
    delete m_helper;
    m_helper = nullptr;
}

void tst_Model_MsgHelper::newNoticeReplacesShownOne()
{
    m_helper->showMessage(QStringLiteral("first"));
    Widget_Popup *popup = m_helper->popupWindow();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QSignalSpy hidden(popup, &Widget_Popup::HideWidget);

    QTest::qWait(100);
    m_helper->showMessage(QStringLiteral("second"));
    QCOMPARE(m_helper->popupWindow(), popup);
    QCOMPARE(popup->textLabel()->text(), QStringLiteral("second"));
    QCOMPARE(popup->closeTimer()->interval(), 200);
    QVERIFY(popup->closeTimer()->isActive());
    QVERIFY(popup->isVisible());

    // Placed at the bottom right of the primary screen, from its origin.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(popup->pos(), QPoint(area.width() - popup->width() - 1, area.height() - popup->height()));

    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 2000);
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(m_helper->popupWindow(), popup);
}

void tst_Model_MsgHelper::hoverKeepsNoticeOpen()
{
    m_helper->showMessage(QStringLiteral("hover me"));
    Widget_Popup *popup = m_helper->popupWindow();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(popup, &enter);
    QVERIFY(!popup->closeTimer()->isActive());
    QTest::qWait(500);
    QVERIFY(popup->isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(popup, &leave);
    QVERIFY(popup->closeTimer()->isActive());
    QVERIFY(popup->closeTimer()->remainingTime() > 100);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 2000);
}

void tst_Model_MsgHelper::typedNoticeUsesCallersTime()
{
    m_helper->showTypedMessage(QStringLiteral("plain"), 0, true, false, 250, false);
    QCOMPARE(m_helper->popupWindow()->closeTimer()->interval(), 250);
    m_helper->showLongMessage(QStringLiteral("long"), 0);
    QCOMPARE(m_helper->popupWindow()->closeTimer()->interval(), 400);
    QTRY_VERIFY_WITH_TIMEOUT(m_helper->popupWindow()->isHidden(), 2000);
}

void tst_Model_MsgHelper::fileLinkIsEscaped_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::newRow("markup and quotes in the folder")
        << QStringLiteral("/tmp/we<b>&\"ird/shot.jpg") << 1;
    QTest::newRow("upper-case extension") << QStringLiteral("/tmp/a b/SHOT.JPG") << 1;
    QTest::newRow("record with hash and percent") << QStringLiteral("/tmp/x#1%20/clip.mp4") << 2;
    QTest::newRow("export") << QStringLiteral("/tmp/<i>report</i>.xlsx") << 3;
}

void tst_Model_MsgHelper::fileLinkIsEscaped()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    m_helper->showTypedMessage(path, type, true, false, 3000, false);
    Widget_Popup *popup = m_helper->popupWindow();
    QVERIFY(popup);
    QCOMPARE(popup->path(), path);
    const QString html = popup->textLabel()->text();
    QVERIFY2(!html.contains(QLatin1String("<b>")) && !html.contains(QLatin1String("<i>")),
             qPrintable(html));

    // Exactly one link; its target names the file, its text is the shown path.
    QTextDocument document;
    document.setHtml(html);
    const QRegularExpression hrefPattern(QStringLiteral("href = \"([^\"]*)\""));
    const QRegularExpressionMatch match = hrefPattern.match(html);
    QVERIFY(match.hasMatch());
    QCOMPARE(html.count(QLatin1String("<a ")), 1);
    QTextDocument hrefText;
    hrefText.setHtml(match.captured(1));
    QCOMPARE(Widget_Popup::linkTargetPath(hrefText.toPlainText()), path);
    QVERIFY(path.startsWith(document.toPlainText().remove(QChar(0x2026))));
}

void tst_Model_MsgHelper::refusedNoticeLeavesNoWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("gif is no picture") << "/tmp/a.gif" << 1;
    QTest::newRow("no dot") << "/tmp/picture" << 1;
    QTest::newRow("dot only in the folder") << "/tmp/v1.2/picture" << 4;
    QTest::newRow("unknown type") << "/tmp/a.jpg" << 5;
}

void tst_Model_MsgHelper::refusedNoticeLeavesNoWindow()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    m_helper->showMessage(QStringLiteral("shown first"));
    QVERIFY(m_helper->popupWindow());
    m_helper->showTypedMessage(text, type, true, false, 3000, false);
    QVERIFY(!m_helper->popupWindow());
}

void tst_Model_MsgHelper::emptyTextShowsNothing()
{
    m_helper->showMessage(QString());
    m_helper->showResultMessage(QString(), 0);
    QVERIFY(!m_helper->popupWindow());
}

void tst_Model_MsgHelper::titledNoticeStaysAndKeepsItsSize()
{
    m_helper->showTitledMessage(QStringLiteral("Title"), QStringLiteral("stays"), 3);
    Widget_Popup *popup = m_helper->popupWindow();
    QCOMPARE(popup->size(), QSize(400, 200));
    QVERIFY(!popup->closeTimer()->isActive());
    QTest::qWait(300);
    QVERIFY(popup->isVisible());
    m_helper->showMessage(QStringLiteral("later"));
    QCOMPARE(popup->size(), QSize(400, 200));
}

void tst_Model_MsgHelper::faceAlarmIsRelayed()
{
    QSignalSpy spy(m_helper, &Model_MsgHelper::showFaceAlarm);
    m_helper->supportFaceAlarmResp();
    QCOMPARE(spy.count(), 1);
}

void tst_Model_MsgHelper::lookFollowsEachNotice()
{
    // One window serves every notice: each notice sets its own look, so a
    // success after a failure is not shown in red, nor the other way round.
    m_helper->showResultMessage(QStringLiteral("refused"), 0);
    QVERIFY(m_helper->popupWindow()->showsFailure());
    m_helper->showMessage(QStringLiteral("saved"));
    QVERIFY(!m_helper->popupWindow()->showsFailure());
    m_helper->showTypedMessage(QStringLiteral("failed"), 0, false);
    QVERIFY(m_helper->popupWindow()->showsFailure());
    m_helper->showResultMessage(QStringLiteral("done"), 1);
    QVERIFY(!m_helper->popupWindow()->showsFailure());
}

QTEST_MAIN(tst_Model_MsgHelper)
#include "tst_model_msghelper.moc"
