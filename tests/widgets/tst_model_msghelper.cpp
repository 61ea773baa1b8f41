/*
 * Checks the notices that Model_MsgHelper shows in a Widget_Popup: when they close, where they
 * appear, what they refuse and how they look. The helper keeps one window and reuses it, so many
 * tests show two notices in a row to find anything left over from the first. Each test gets a
 * fresh helper with short display times, and closing is observed through the popup's own timer.
 * The look is compared through icon pixels, style sheets and the kind of title bar, for each entry
 * point and for several brands.
 */
#include "core/skinresource.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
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
    void restingPointerDoesNotHoldNotice();
    void typedNoticeUsesCallersTime();
    void fileLinkIsEscaped_data();
    void fileLinkIsEscaped();
    void refusedNoticeLeavesNoWindow_data();
    void refusedNoticeLeavesNoWindow();
    void emptyTextShowsNothing();
    void titledNoticeStaysAndKeepsItsSize();
    void faceAlarmIsRelayed();
    void lookFollowsEachNotice();
    void eachKindShowsItsLook_data();
    void eachKindShowsItsLook();
    void brandColoursBelongToSuccess_data();
    void brandColoursBelongToSuccess();

private:
    Model_MsgHelper *m_helper = nullptr;
};

void tst_Model_MsgHelper::init()
{
    m_helper = new Model_MsgHelper;
    // Milliseconds for ordinary and for long notices. The waits in the tests are chosen around
    // these two values, so changing them means checking the waits too.
    m_helper->setShowTimes(200, 400);
}

void tst_Model_MsgHelper::cleanup()
{
    delete m_helper;
    m_helper = nullptr;
}

void tst_Model_MsgHelper::newNoticeReplacesShownOne()
{
    m_helper->showMessage(QStringLiteral("first"), NoticeKind::Information);
    Widget_Popup *popup = m_helper->popupWindow();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QSignalSpy hidden(popup, &Widget_Popup::HideWidget);

    // Half of the 200 ms has passed when the second notice arrives, so the timer is still running
    // and has to be started for the new one.
    QTest::qWait(100);
    m_helper->showMessage(QStringLiteral("second"), NoticeKind::Information);
    QCOMPARE(m_helper->popupWindow(), popup);
    QCOMPARE(popup->textLabel()->text(), QStringLiteral("second"));
    QCOMPARE(popup->closeTimer()->interval(), 200);
    QVERIFY(popup->closeTimer()->isActive());
    QVERIFY(popup->isVisible());

    // Placed at the bottom right of the primary screen, from its origin.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the width and height of the free area are used. With an area of 1920 x 1040 and a popup
    // of 300 x 100 the corner is (1920 - 300 - 1, 1040 - 100) = (1619, 940).
    QCOMPARE(popup->pos(), QPoint(area.width() - popup->width() - 1, area.height() - popup->height()));

    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 2000);
    // Two notices but one hide: replacing the text must not emit HideWidget. The hidden window
    // stays with the helper for the next notice.
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(m_helper->popupWindow(), popup);
}

void tst_Model_MsgHelper::hoverKeepsNoticeOpen()
{
    // The pointer is parked far from the bottom right corner before the notice opens. Its later
    // move onto the popup then counts as a real approach, in contrast to a pointer that was
    // already resting there.
    QCursor::setPos(0, 0);
    m_helper->showMessage(QStringLiteral("hover me"), NoticeKind::Information);
    Widget_Popup *popup = m_helper->popupWindow();
    // The pointer comes onto the notice.
    QCursor::setPos(popup->geometry().center());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(popup, &enter);
    QVERIFY(!popup->closeTimer()->isActive());
    // Longer than both display times, so the popup can only still be visible because the timer was
    // stopped.
    QTest::qWait(500);
    QVERIFY(popup->isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(popup, &leave);
    QVERIFY(popup->closeTimer()->isActive());
    // Leaving gives the notice a new period: more than 100 of the 200 ms must remain, although 500
    // ms have already gone by.
    QVERIFY(popup->closeTimer()->remainingTime() > 100);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 2000);
}

void tst_Model_MsgHelper::restingPointerDoesNotHoldNotice()
{
    // The notice comes up under a pointer that stays where it was clicked:
    // it closes on time all the same.
    m_helper->showMessage(QStringLiteral("first"), NoticeKind::Information);
    Widget_Popup *popup = m_helper->popupWindow();
    // The first notice shows where the window comes up, so the pointer can wait there for the
    // second one.
    QCursor::setPos(popup->geometry().center());
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 2000);
    // Confirms that the pointer stayed where it was put; without that the second half would prove
    // nothing.
    QCOMPARE(QCursor::pos(), popup->geometry().center());

    m_helper->showMessage(QStringLiteral("saved"), NoticeKind::Success);
    QCOMPARE(m_helper->popupWindow(), popup);
    // Same event as in the hover test, but the pointer has not moved since the notice opened, so
    // the timer must keep running.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(popup, &enter);
    QVERIFY(popup->closeTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 2000);
}

void tst_Model_MsgHelper::typedNoticeUsesCallersTime()
{
    // The last argument is this notice's own time and replaces the 200 ms from init.
    m_helper->showTypedMessage(QStringLiteral("plain"), NoticeContent::Text, NoticeKind::Success, 250);
    QCOMPARE(m_helper->popupWindow()->closeTimer()->interval(), 250);
    m_helper->showLongMessage(QStringLiteral("long"), NoticeKind::Information);
    // The long notice takes its 400 ms from init, with no trace of the 250 used just before.
    QCOMPARE(m_helper->popupWindow()->closeTimer()->interval(), 400);
    QTRY_VERIFY_WITH_TIMEOUT(m_helper->popupWindow()->isHidden(), 2000);
}

void tst_Model_MsgHelper::fileLinkIsEscaped_data()
{
    // The type is the numeric value of NoticeContent: 1 is used here for pictures, 2 for records
    // and 3 for exports.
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
    m_helper->showTypedMessage(path, static_cast<NoticeContent>(type), NoticeKind::Success);
    Widget_Popup *popup = m_helper->popupWindow();
    QVERIFY(popup);
    // The popup keeps the path as given; only the label text is escaped.
    QCOMPARE(popup->path(), path);
    const QString html = popup->textLabel()->text();
    QVERIFY2(!html.contains(QLatin1String("<b>")) && !html.contains(QLatin1String("<i>")),
             qPrintable(html));

    // Exactly one link; its target names the file, its text is the shown path.
    QTextDocument document;
    document.setHtml(html);
    // The blanks around the equals sign are part of the popup's markup. The capture ends at the
    // next quote, so a quote in the path that was not escaped would cut the target short.
    const QRegularExpression hrefPattern(QStringLiteral("href = \"([^\"]*)\""));
    const QRegularExpressionMatch match = hrefPattern.match(html);
    QVERIFY(match.hasMatch());
    QCOMPARE(html.count(QLatin1String("<a ")), 1);
    // A second document turns the entities in the link target back into characters, and
    // linkTargetPath then yields the file path. A literal %20 in the folder name must survive this
    // and not become a blank.
    QTextDocument hrefText;
    hrefText.setHtml(match.captured(1));
    QCOMPARE(Widget_Popup::linkTargetPath(hrefText.toPlainText()), path);
    // A long path may be displayed shortened. With the ellipsis removed, the rest has to be the
    // beginning of the path, so a cut at the end passes and a cut in the middle does not.
    QVERIFY(path.startsWith(document.toPlainText().remove(QChar(0x2026))));
}

void tst_Model_MsgHelper::refusedNoticeLeavesNoWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("gif is no picture") << "/tmp/a.gif" << 1;
    QTest::newRow("no dot") << "/tmp/picture" << 1;
    // The last dot of the whole string is in v1.2, which must not be taken for a file extension.
    QTest::newRow("dot only in the folder") << "/tmp/v1.2/picture" << 4;
    // 5 is outside the content types that the helper accepts, so even a valid picture name is
    // refused.
    QTest::newRow("unknown type") << "/tmp/a.jpg" << 5;
}

void tst_Model_MsgHelper::refusedNoticeLeavesNoWindow()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    // A window is open before the refused call, so the test shows that a refusal also takes down
    // the notice already there.
    m_helper->showMessage(QStringLiteral("shown first"), NoticeKind::Information);
    QVERIFY(m_helper->popupWindow());
    m_helper->showTypedMessage(text, static_cast<NoticeContent>(type), NoticeKind::Success);
    QVERIFY(!m_helper->popupWindow());
}

void tst_Model_MsgHelper::emptyTextShowsNothing()
{
    // The helper is fresh, so a null window here means that none of the three calls created one.
    m_helper->showMessage(QString(), NoticeKind::Failure);
    m_helper->showResultMessage(QString(), NoticeKind::Failure);
    m_helper->showLongMessage(QString(), NoticeKind::Information);
    QVERIFY(!m_helper->popupWindow());
}

void tst_Model_MsgHelper::titledNoticeStaysAndKeepsItsSize()
{
    m_helper->showTitledMessage(QStringLiteral("Title"), QStringLiteral("stays"), NoticeKind::Failure);
    Widget_Popup *popup = m_helper->popupWindow();
    QCOMPARE(popup->size(), QSize(400, 200));
    QVERIFY(!popup->closeTimer()->isActive());
    // Longer than the 200 ms of an ordinary notice, which would have closed by now.
    QTest::qWait(300);
    QVERIFY(popup->isVisible());
    // An ordinary notice in the same window keeps the titled size and does not shrink to fit its
    // text.
    m_helper->showMessage(QStringLiteral("later"), NoticeKind::Information);
    QCOMPARE(popup->size(), QSize(400, 200));
}

void tst_Model_MsgHelper::faceAlarmIsRelayed()
{
    QSignalSpy spy(m_helper, &Model_MsgHelper::showFaceAlarm);
    // The response is passed on directly as one signal, so no waiting is needed before counting.
    m_helper->supportFaceAlarmResp();
    QCOMPARE(spy.count(), 1);
}

void tst_Model_MsgHelper::lookFollowsEachNotice()
{
    // One window serves every notice: each notice sets its own look, so a
    // success after a failure is not shown in red, nor the other way round.
    m_helper->showResultMessage(QStringLiteral("refused"), NoticeKind::Failure);
    QVERIFY(m_helper->popupWindow()->showsFailure());
    m_helper->showMessage(QStringLiteral("saved"), NoticeKind::Success);
    QVERIFY(!m_helper->popupWindow()->showsFailure());
    m_helper->showTypedMessage(QStringLiteral("failed"), NoticeContent::Text, NoticeKind::Failure);
    QVERIFY(m_helper->popupWindow()->showsFailure());
    m_helper->showMessage(QStringLiteral("searching"), NoticeKind::Information);
    QCOMPARE(m_helper->popupWindow()->shownKind(), NoticeKind::Information);
    QVERIFY(!m_helper->popupWindow()->showsFailure());
    m_helper->showResultMessage(QStringLiteral("done"), NoticeKind::Success);
    QCOMPARE(m_helper->popupWindow()->shownKind(), NoticeKind::Success);
}

namespace {

QImage skinIcon(const char *name)
{
    // Loads the icon through the skin lookup, the same for expected and forbidden pictures. A path
    // that cannot be loaded gives a null image, which the caller has to rule out before comparing.
    return QPixmap(skinImagePath(QLatin1String(name), true, QStringLiteral("svg"))).toImage();
}

QImage shownIcon(const Widget_Popup *popup)
{
    // Asks for a copy of the label's pixmap instead of a pointer to it.
    return popup->iconLabel()->pixmap(Qt::ReturnByValue).toImage();
}

bool isGreen(const QString &style)
{
    // The same green in two notations: hex b4 is 180 and hex 50 is 80, so 00b450 equals 0, 180,
    // 80.
    return style.contains(QLatin1String("00b450"), Qt::CaseInsensitive)
           || style.contains(QLatin1String("0, 180, 80"));
}

// Shows one notice through the named entry point.
void showThrough(Model_MsgHelper *helper, const QString &entry, const QString &text, NoticeKind kind)
{
    // An unknown entry name shows nothing. The preceding notice of another kind then stays up, and
    // the comparison of kinds fails.
    if (entry == QLatin1String("message"))
        helper->showMessage(text, kind);
    else if (entry == QLatin1String("result"))
        helper->showResultMessage(text, kind);
    else if (entry == QLatin1String("typed"))
        helper->showTypedMessage(text, NoticeContent::Text, kind);
    else if (entry == QLatin1String("record file"))
        helper->showTypedMessage(text, NoticeContent::RecordFile, kind);
    else if (entry == QLatin1String("long"))
        helper->showLongMessage(text, kind);
    else if (entry == QLatin1String("titled"))
        helper->showTitledMessage(QStringLiteral("Title"), text, kind);
}

} // namespace

void tst_Model_MsgHelper::eachKindShowsItsLook_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    // The kind travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("kindValue");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("titleBarKind");

    const QString refusal = QStringLiteral("Select a device first.");
    const QString saved = QStringLiteral("Saved successfully.");
    const QString neutral = QStringLiteral("Searching for devices.");
    const QString clip = QStringLiteral("/tmp/records/clip.mp4");
    const char *entries[] = {"message", "result", "typed", "long", "titled"};
    for (const char *entry : entries) {
        // Long and titled notices expect title bar kind 0 for each look. For the other entry
        // points a failure expects 3, while success and information both expect 2.
        const bool iconBar = qstrcmp(entry, "long") == 0 || qstrcmp(entry, "titled") == 0;
        QTest::addRow("%s: failure", entry) << entry << refusal << int(NoticeKind::Failure)
                                            << "common/CustomDialog/failed" << (iconBar ? 0 : 3);
        QTest::addRow("%s: success", entry) << entry << saved << int(NoticeKind::Success)
                                            << "common/CustomDialog/success" << (iconBar ? 0 : 2);
        QTest::addRow("%s: information", entry) << entry << neutral << int(NoticeKind::Information)
                                                << "common/CustomDialog/notice_info" << (iconBar ? 0 : 2);
    }
    // A file notice puts a link in the label instead of plain text, yet it has to follow the same
    // rules for icon and colours.
    QTest::newRow("saved record file") << "record file" << clip << int(NoticeKind::Success)
                                       << "common/CustomDialog/success" << 2;
    QTest::newRow("record file that failed") << "record file" << clip << int(NoticeKind::Failure)
                                             << "common/CustomDialog/failed" << 3;
}

void tst_Model_MsgHelper::eachKindShowsItsLook()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(int, kindValue);
    const NoticeKind kind = NoticeKind(kindValue);
    QFETCH(QString, icon);
    QFETCH(int, titleBarKind);

    // The window keeps what the last notice set: each row starts after a
    // notice of another look.
    m_helper->showMessage(QStringLiteral("before"),
                          kind == NoticeKind::Success ? NoticeKind::Failure : NoticeKind::Success);
    // From here on the values must come from this notice, since the one before it had another
    // kind.
    showThrough(m_helper, entry, text, kind);
    Widget_Popup *popup = m_helper->popupWindow();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->shownKind(), kind);
    QCOMPARE(popup->showsFailure(), kind == NoticeKind::Failure);
    QCOMPARE(popup->titleBar()->titleKind(), titleBarKind);

    const QImage expectedIcon = skinIcon(qPrintable(icon));
    // Two null images compare equal, so a missing icon file would otherwise pass the next check.
    QVERIFY(!expectedIcon.isNull());
    QCOMPARE(shownIcon(popup), expectedIcon);
    // Only a success wears the green tick.
    if (kind != NoticeKind::Success)
        QVERIFY(shownIcon(popup) != skinIcon("common/CustomDialog/success"));
    // Together with the check above, an information notice must carry neither the success nor the
    // failure icon.
    if (kind != NoticeKind::Failure)
        QVERIFY(shownIcon(popup) != skinIcon("common/CustomDialog/failed"));

    const QString textStyle = popup->textLabel()->styleSheet();
    const QString barStyle = popup->titleBar()->styleSheet();
    // Compares both ways: red has to be there for a failure and absent for the other kinds, in the
    // text and in the title bar alike.
    QCOMPARE(textStyle.contains(QLatin1String("#E43333")), kind == NoticeKind::Failure);
    QCOMPARE(barStyle.contains(QLatin1String("#E43333")), kind == NoticeKind::Failure);
    QVERIFY(popup->textLabel()->isVisible());
}

void tst_Model_MsgHelper::brandColoursBelongToSuccess_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("kindValue");
    // The first two brands are expected in green; the other two show that the green does not
    // appear for everyone.
    const char *brands[] = {"BRAND_166", "BRAND_281", "BRAND_200", "BRAND_003"};
    for (const char *brand : brands) {
        QTest::addRow("%s failure", brand) << brand << int(NoticeKind::Failure);
        QTest::addRow("%s information", brand) << brand << int(NoticeKind::Information);
        QTest::addRow("%s success", brand) << brand << int(NoticeKind::Success);
    }
}

void tst_Model_MsgHelper::brandColoursBelongToSuccess()
{
    QFETCH(QString, brand);
    QFETCH(int, kindValue);
    const NoticeKind kind = NoticeKind(kindValue);
    // The brand has to be in place before the notice is shown, since the colours are read from the
    // popup afterwards.
    LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, false);
    m_helper->showMessage(QStringLiteral("a notice"), kind);
    Widget_Popup *popup = m_helper->popupWindow();
    const QString textStyle = popup->textLabel()->styleSheet();
    const bool greenBrand = brand == QLatin1String("BRAND_166") || brand == QLatin1String("BRAND_281");
    // A brand's text colour for plain notices is the success colour: a
    // refusal stays red and an information keeps the skin's neutral text.
    if (kind == NoticeKind::Failure)
        QCOMPARE(textStyle, QStringLiteral("color:#E43333;"));
    else if (kind == NoticeKind::Information)
        QVERIFY2(textStyle.isEmpty(), qPrintable(textStyle));
    else
        QCOMPARE(isGreen(textStyle), greenBrand);
    // Green needs both conditions: BRAND_166 with a success has it, BRAND_166 with a failure does
    // not, and neither does BRAND_200 with a success.
    QCOMPARE(isGreen(popup->titleBar()->styleSheet()), greenBrand && kind == NoticeKind::Success);
    // LocalConfig is shared by the whole process and outlives the helper, so the brand set above
    // would otherwise carry over into whatever runs next.
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_006"), QString(), false, false);
}

QTEST_MAIN(tst_Model_MsgHelper)
#include "tst_model_msghelper.moc"
