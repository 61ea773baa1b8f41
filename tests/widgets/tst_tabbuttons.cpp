/*
 * Drives the two tab buttons, KTFaceDevBtn and ktSwitchBtn, and checks their captions, selection
 * state, signals, caption style sheets and painted pixels. TabUnderTest puts either button behind
 * one set of calls, so the same data rows run against both, while play() turns a comma separated
 * script into events for the look and colour tests. Buttons are built afresh inside the test
 * functions; what carries over between them is the application style sheet, installed first by
 * initTestCase, and the LocalConfig singleton. The brand test rewrites that singleton, which is
 * why it has to stay last.
 */
#include "storage/localconfig.h"
#include "switch/ktswitchbtn.h"
#include "widgets/buttons/ktfacedevbtn.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Travels through the data tables as a plain int, so no metatype has to be declared for it; hence
// the int(DeviceTab) casts in the rows.
enum TabKind { DeviceTab, SwitchTab };

// These strings are compared character for character with QLabel::styleSheet(), so spacing, letter
// case and the trailing semicolon count as much as the colour.
const char *const SelectedLabel = "color: #336ed3;";
// Dark enough to read on the tab strip's light ground.
const char *const DeviceTabDeselected = "color: #4d6b7f;";
const char *const SwitchTabDeselected = "color: #9fc3d6;background-color: rgba(0, 0, 0, 0);";
const char *const SwitchTabHovered = "color: #5c9ae0;background-color: rgba(0, 0, 0, 0);";
// Differs from SwitchTabDeselected only in the last two hex digits of the text colour, dc against
// d6. That lets a test tell a label styled by the pointer leaving from one styled by a deselect.
const char *const SwitchTabLeft = "color: #9fc3dc;background-color: rgba(0, 0, 0, 0);";

// One of the two tab buttons in a page's tab row, driven through the calls
// they have in common.
class TabUnderTest
{
public:
    // A kind other than DeviceTab gives a switch tab. No layout is involved, so the geometry is
    // set by hand, and click() relies on it: (20, 10) falls inside the 159 by 43 button and (-60,
    // 200) outside.
    explicit TabUnderTest(int kind)
        : m_kind(kind)
    {
        if (kind == DeviceTab)
            m_button = new KTFaceDevBtn(&m_row);
        else
            m_button = new ktSwitchBtn(&m_row);
        m_button->setGeometry(0, 0, 159, 43);
    }

    QWidget *row() { return &m_row; }
    QFrame *button() const { return m_button; }
    // Looks the label up by its object name on each call. The tests use the result without a null
    // check, so both button classes must keep a QLabel called m_pLabName below them.
    QLabel *caption() const { return m_button->findChild<QLabel *>(QStringLiteral("m_pLabName")); }

    void setBtnName(const QString &name)
    {
        // The two classes are held here as a QFrame, which lacks these calls, so the object itself
        // is asked for its type. For a switch tab the first cast gives null and the else branch
        // runs; the wrappers below follow the same pattern.
        if (auto *tab = qobject_cast<KTFaceDevBtn *>(button()))
            tab->setBtnName(name);
        else
            qobject_cast<ktSwitchBtn *>(button())->setBtnName(name);
    }
    void updateBtnName(int total)
    {
        if (auto *tab = qobject_cast<KTFaceDevBtn *>(button()))
            tab->updateBtnName(total);
        else
            qobject_cast<ktSwitchBtn *>(button())->updateBtnName(total);
    }
    // With force the button writes the label's style even when the state does not change; without
    // it a repeated state leaves the label as it is. The selection rows pin down both cases.
    void setSelectStatus(bool selected, bool force)
    {
        if (auto *tab = qobject_cast<KTFaceDevBtn *>(button()))
            tab->setSelectStatus(selected, force);
        else
            qobject_cast<ktSwitchBtn *>(button())->setSelectStatus(selected, force);
    }
    bool isSelected() const
    {
        if (auto *tab = qobject_cast<KTFaceDevBtn *>(button()))
            return tab->isSelected();
        return qobject_cast<ktSwitchBtn *>(button())->isSelected();
    }
    QString deselectedLabel() const
    {
        // m_kind matters only here, to pick the expected colour; the calls above go by the
        // object's real type.
        return QLatin1String(m_kind == DeviceTab ? DeviceTabDeselected : SwitchTabDeselected);
    }

private:
    int m_kind;
    // Parent and owner of the button: destroying the row deletes m_button with it, so the raw
    // pointer must not be deleted separately.
    QWidget m_row;
    QFrame *m_button = nullptr;
};

// Plays a comma separated list of what the operator and the page do:
// enter, leave, press, release (left button), select, deselect (not forced).
void play(QFrame *button, const QString &steps)
{
    // Splitting an empty string would give a list with one empty step, which would end in the
    // unknown step failure below. The row "at rest" passes an empty script, so that case becomes
    // an empty list.
    const QStringList list = steps.isEmpty() ? QStringList() : steps.split(QLatin1Char(','));
    for (const QString &step : list) {
        if (step == QLatin1String("enter") || step == QLatin1String("leave")) {
            QEvent event(step == QLatin1String("enter") ? QEvent::Enter : QEvent::Leave);
            // sendEvent delivers at once, so the button has handled the step before the next one
            // starts. The real pointer does not move.
            QApplication::sendEvent(button, &event);
        } else if (step == QLatin1String("press")) {
            QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        } else if (step == QLatin1String("release")) {
            QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        } else if (step == QLatin1String("select") || step == QLatin1String("deselect")) {
            if (auto *tab = qobject_cast<KTFaceDevBtn *>(button))
                tab->setSelectStatus(step == QLatin1String("select"), false);
            else
                qobject_cast<ktSwitchBtn *>(button)->setSelectStatus(step == QLatin1String("select"), false);
        } else {
            // QFAIL records the failure and returns from play() alone; the calling test function
            // carries on with its own checks after it.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

} // namespace

// The tab buttons of the face pages' device rows and of the switch
// configuration window: caption with a count, selection, hover and click.
// The brand of the process is set by the last test function only.
class tst_TabButtons : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in the order of declaration, and pairs a _data slot with its test by
    // name. A test added below deviceTabColourByBrand would run with the brand of that test's last
    // row still applied, so new ones belong above it.
    void initTestCase();
    void captionWithCount_data();
    void captionWithCount();
    void selection_data();
    void selection();
    void click_data();
    void click();
    void closeButtonAsksToClose();
    void deviceTabLook_data();
    void deviceTabLook();
    void switchTabColours_data();
    void switchTabColours();
    void deviceTabColourByBrand_data();
    void deviceTabColourByBrand();
};

void tst_TabButtons::initTestCase()
{
    // The sheet is read from the Qt resources, so the test binary must have that resource file
    // linked in. It is set on the application and so reaches buttons created later, yet a label's
    // own styleSheet() does not report it, which keeps the caption comparisons independent of it.
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
}

void tst_TabButtons::captionWithCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("shown");

    QTest::newRow("device tab: Hall with 3") << int(DeviceTab) << false << 3 << "Hall[3]";
    QTest::newRow("device tab: none yet") << int(DeviceTab) << false << 0 << "Hall[0]";
    // The 99 is not in this row's input: captionWithCount() sets it before hiding the button, and
    // the later update to 5 must not get through.
    QTest::newRow("device tab: hidden keeps its text") << int(DeviceTab) << true << 5 << "Hall[99]";
    QTest::newRow("switch tab: Hall with 3") << int(SwitchTab) << false << 3 << "Hall[3]";
    QTest::newRow("switch tab: hidden keeps its text") << int(SwitchTab) << true << 5 << "Hall[99]";
}

void tst_TabButtons::captionWithCount()
{
    QFETCH(int, kind);
    QFETCH(bool, hidden);
    QFETCH(int, total);
    QFETCH(QString, shown);

    // Counts replace each other beside the name; a new name drops the count.
    // The row is not shown (a page in the background): only a hidden button
    // keeps its text.
    TabUnderTest tab(kind);
    // The caption goes through "Old", "Old[12]", "Hall" and "Hall[99]". The check after the rename
    // shows that neither the old name nor its 12 survives.
    tab.setBtnName(QStringLiteral("Old"));
    tab.updateBtnName(12);
    tab.setBtnName(QStringLiteral("Hall"));
    QCOMPARE(tab.caption()->text(), QStringLiteral("Hall"));
    tab.updateBtnName(99);
    // In a row that was never shown the button is not visible either way. Only hide() marks the
    // button itself as hidden, so the two cases differ in isHidden() and not in isVisible().
    if (hidden)
        tab.button()->hide();
    tab.updateBtnName(total);
    QCOMPARE(tab.caption()->text(), shown);
}

void tst_TabButtons::selection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("label"); // "own": what the test put there; "deselected": the kind's colour

    // s/d: select/deselect, S/D: forced; x: the label gets a style of the test's own.
    for (int kind : {int(DeviceTab), int(SwitchTab)}) {
        const QString name = kind == DeviceTab ? QStringLiteral("device tab: ") : QStringLiteral("switch tab: ");
        // A new button already counts as deselected, so an unforced "d" changes nothing and the
        // label keeps its empty style sheet. The forced "D" in the next row does write the colour.
        QTest::newRow(qPrintable(name + "new button deselected: no label style"))
            << kind << "d" << false << "";
        QTest::newRow(qPrintable(name + "new button deselected by force")) << kind << "D" << false << "deselected";
        QTest::newRow(qPrintable(name + "selected")) << kind << "s" << true << SelectedLabel;
        // "sxs" selects, overwrites the label's style with the test's own, then selects again.
        // Finding that own style at the end proves the second call did not touch the label; "sxS"
        // below must replace it.
        QTest::newRow(qPrintable(name + "selected again: label left alone")) << kind << "sxs" << true << "own";
        QTest::newRow(qPrintable(name + "selected again by force")) << kind << "sxS" << true << SelectedLabel;
        QTest::newRow(qPrintable(name + "deselected")) << kind << "sd" << false << "deselected";
        QTest::newRow(qPrintable(name + "deselected again: label left alone")) << kind << "sdxd" << false << "own";
    }
}

void tst_TabButtons::selection()
{
    QFETCH(int, kind);
    QFETCH(QString, calls);
    QFETCH(bool, selected);
    QFETCH(QString, label);

    // Matches none of the buttons' colours, so finding it later can only mean that the label was
    // left alone.
    const QString own = QStringLiteral("color: #010203;");
    TabUnderTest tab(kind);
    for (const QChar call : calls) {
        if (call == QLatin1Char('x'))
            tab.caption()->setStyleSheet(own);
        else
            tab.setSelectStatus(call.toLower() == QLatin1Char('s'), call.isUpper());
    }
    QCOMPARE(tab.isSelected(), selected);
    // The state is kept twice, in isSelected() and in the dynamic property that style sheet rules
    // can match. A property that was never set reads as false here, so a new button passes too.
    QCOMPARE(tab.button()->property("selected").toBool(), selected);
    // "own" and "deselected" are placeholders resolved here; other values, the empty one included,
    // are compared as they stand.
    const QString expected = label == QLatin1String("own")          ? own
                             : label == QLatin1String("deselected") ? tab.deselectedLabel()
                                                                    : label;
    QCOMPARE(tab.caption()->styleSheet(), expected);
}

void tst_TabButtons::click_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pressWith");
    QTest::addColumn<int>("releaseWith");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("pressedBetween");
    QTest::addColumn<int>("clicks");

    const QPoint inside(20, 10);
    const QPoint outside(-60, 200);
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    for (int kind : {int(DeviceTab), int(SwitchTab)}) {
        const QString name = kind == DeviceTab ? QStringLiteral("device tab: ") : QStringLiteral("switch tab: ");
        QTest::newRow(qPrintable(name + "left click")) << kind << left << left << inside << true << 1;
        // Where the button is let go does not matter: a left press followed by a left release
        // counts as a click even at (-60, 200).
        QTest::newRow(qPrintable(name + "left press released outside")) << kind << left << left << outside << true << 1;
        QTest::newRow(qPrintable(name + "right click")) << kind << right << right << inside << false << 0;
        // The right release neither clicks nor ends the left press, so the button still reports
        // itself pressed afterwards.
        QTest::newRow(qPrintable(name + "right release of a left press")) << kind << left << right << inside << true << 0;
        QTest::newRow(qPrintable(name + "left release without a press")) << kind << right << left << inside << false << 0;
    }
}

void tst_TabButtons::click()
{
    QFETCH(int, kind);
    QFETCH(int, pressWith);
    QFETCH(int, releaseWith);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, pressedBetween);
    QFETCH(int, clicks);

    TabUnderTest tab(kind);
    tab.row()->show();
    QVERIFY(QTest::qWaitForWindowExposed(tab.row()));
    // The string form of the signal is needed because the button is held as a QFrame, which has no
    // btnClicked; the name is looked up in the real class at run time.
    QSignalSpy clicked(tab.button(), SIGNAL(btnClicked()));

    QTest::mousePress(tab.button(), Qt::MouseButton(pressWith), Qt::NoModifier, QPoint(20, 10));
    QCOMPARE(tab.button()->property("pressed").toBool(), pressedBetween);
    QTest::mouseRelease(tab.button(), Qt::MouseButton(releaseWith), Qt::NoModifier, releaseAt);
    QCOMPARE(clicked.count(), clicks);
    // Only a click clears the pressed state. For a left press with a right release this expects
    // true && 0 == 0, so still pressed; for a left click it expects false.
    QCOMPARE(tab.button()->property("pressed").toBool(), pressedBetween && clicks == 0);

    if (clicks == 1) {
        // The click was used up: a release alone does not click again.
        QTest::mouseRelease(tab.button(), Qt::LeftButton, Qt::NoModifier, releaseAt);
        QCOMPARE(clicked.count(), 1);
    }
}

void tst_TabButtons::closeButtonAsksToClose()
{
    KTFaceDevBtn tab;
    tab.setBtnName(QStringLiteral("Gate"));
    tab.show();
    // isVisible() on the close button is true only once its window is shown, so the checks below
    // depend on this.
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QSignalSpy closing(&tab, &KTFaceDevBtn::closeTabReq);
    QSignalSpy clicked(&tab, &KTFaceDevBtn::btnClicked);

    auto *close = tab.findChild<QToolButton *>(QStringLiteral("m_pBtnClose"));
    QVERIFY(close);
    QVERIFY(close->isVisible());
    QCOMPARE(close->width(), 20);
    QVERIFY(!close->icon().isNull());
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    // Closing must not count as choosing the tab as well: a press on the close button may not
    // reach the tab's own click handling.
    QCOMPARE(clicked.count(), 0);

    tab.hideCloseBtn();
    QVERIFY(!close->isVisible());
    QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("m_pLabName"))->text(), QStringLiteral("Gate"));
}

void tst_TabButtons::deviceTabLook_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("underline");

    // QColor::name() gives lower case hex digits, so the expected colours have to be written in
    // lower case.
    const QString rest = QStringLiteral("#f5f7f8");
    const QString lit = QStringLiteral("#d6e2ec");
    const QString plain = QStringLiteral("#9fc3d6");
    const QString chosen = QStringLiteral("#336ed3");
    QTest::newRow("at rest") << "" << rest << plain;
    QTest::newRow("hovered") << "enter" << lit << plain;
    // One leave ends the hover however many enters came before; the button must not count them.
    QTest::newRow("hovered twice, then left") << "enter,enter,leave" << rest << plain;
    QTest::newRow("left without entering") << "leave" << rest << plain;
    QTest::newRow("pressed") << "press" << lit << plain;
    QTest::newRow("pressed and released") << "press,release" << rest << plain;
    QTest::newRow("selected") << "select" << rest << chosen;
    QTest::newRow("selected and hovered") << "select,enter" << lit << chosen;
    QTest::newRow("selected, then another chosen") << "select,deselect" << rest << plain;
}

void tst_TabButtons::deviceTabLook()
{
    QFETCH(QString, steps);
    QFETCH(QString, background);
    QFETCH(QString, underline);

    // The application style sheet draws the states from the properties the
    // button sets; what counts is what the operator sees.
    KTFaceDevBtn tab;
    tab.setBtnName(QStringLiteral("Gate"));
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    play(&tab, steps);
    // grab() renders the widget there and then, so no wait for a paint event is needed after the
    // last step.
    const QImage image = tab.grab().toImage();
    // Column 4 is sampled twice: half way down for the background and in the bottom pixel row for
    // the underline. The positions are image pixels, which match the widget's coordinates at a
    // device pixel ratio of 1.
    QCOMPARE(image.pixelColor(4, tab.height() / 2).name(), background);
    QCOMPARE(image.pixelColor(4, tab.height() - 1).name(), underline);
}

void tst_TabButtons::switchTabColours_data()
{
    QTest::addColumn<bool>("colourMode");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("hover");

    // In colour mode hovering rewrites the caption's style sheet and the "hover" property stays
    // false. In property mode it is the other way round: the caption is left alone and the
    // property follows the pointer.
    QTest::newRow("colour mode: hovered") << true << "enter" << SwitchTabHovered << false;
    QTest::newRow("colour mode: hovered and left") << true << "enter,leave" << SwitchTabLeft << false;
    QTest::newRow("colour mode: deselected, hovered") << true << "select,deselect,enter" << SwitchTabHovered << false;
    // Selection wins over hover: while the tab is selected, neither entering nor leaving changes
    // its caption colour.
    QTest::newRow("colour mode: selected, hovered") << true << "select,enter" << SelectedLabel << false;
    QTest::newRow("colour mode: selected, hovered and left") << true << "select,enter,leave" << SelectedLabel << false;
    QTest::newRow("colour mode: left, then selected") << true << "enter,leave,select" << SelectedLabel << false;
    QTest::newRow("property mode: hovered") << false << "select,deselect,enter" << SwitchTabDeselected << true;
    QTest::newRow("property mode: hovered and left") << false << "select,deselect,enter,leave" << SwitchTabDeselected
                                                     << false;
    QTest::newRow("property mode: selected, hovered") << false << "select,enter" << SelectedLabel << true;
    // No select or deselect has run yet, so the label has no style sheet at all, and hovering in
    // this mode adds none.
    QTest::newRow("property mode: new button hovered") << false << "enter" << "" << true;
}

void tst_TabButtons::switchTabColours()
{
    QFETCH(bool, colourMode);
    QFETCH(QString, steps);
    QFETCH(QString, caption);
    QFETCH(bool, hover);

    ktSwitchBtn tab;
    tab.setBtnName(QStringLiteral("Attribute"));
    // The mode has to be set before play(), since it decides how the enter and leave steps are
    // handled.
    tab.setTextColorMode(colourMode);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    play(&tab, steps);
    QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("m_pLabName"))->styleSheet(), caption);
    QCOMPARE(tab.property("hover").toBool(), hover);
}

void tst_TabButtons::deviceTabColourByBrand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("label");

    // BRAND_001: a build without colours of its own.
    QTest::newRow("other build, selected") << "BRAND_001" << true << "color: #336ed3;";
    QTest::newRow("other build, not selected") << "BRAND_001" << false << "color: #4d6b7f;";
    QTest::newRow("BRAND_200, selected") << "BRAND_200" << true << "color: #1B2026;";
    QTest::newRow("BRAND_200, not selected") << "BRAND_200" << false << "color: #414345;";
    QTest::newRow("BRAND_214, selected")
        << "BRAND_214" << true
        << "color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: #971b2f";
    QTest::newRow("BRAND_214, not selected")
        << "BRAND_214" << false
        << "color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: #BC8F8F";
    QTest::newRow("BRAND_166, selected") << "BRAND_166" << true << "color: #00b450;";
    QTest::newRow("BRAND_166, not selected") << "BRAND_166" << false << "color: #a1c4ae;";
    // This brand has a colour of its own only for the selected state; the row after it expects the
    // same colour as BRAND_001.
    QTest::newRow("BRAND_003, selected") << "BRAND_003" << true << "color: #16272f;";
    QTest::newRow("BRAND_003, not selected: the default") << "BRAND_003" << false << "color: #4d6b7f;";
}

void tst_TabButtons::deviceTabColourByBrand()
{
    QFETCH(QString, brand);
    QFETCH(bool, selected);
    QFETCH(QString, label);

    // Changes the process-wide singleton, and nothing puts it back afterwards. It comes before the
    // button is built and styled, so the button sees the brand under test.
    LocalConfig::instance()->applyBrandDefaults(brand, QStringLiteral("V1.0.0"), false, true);
    QVERIFY(LocalConfig::instance()->isBrand(brand));
    KTFaceDevBtn tab;
    // Forced, because an unforced deselect on a new button writes no style and the "not selected"
    // rows would find an empty string.
    tab.setSelectStatus(selected, true);
    QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("m_pLabName"))->styleSheet(), label);
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_TabButtons)
#include "tst_tabbuttons.moc"
