// The contrast measure of every visible text of a window: a light label on
// a light panel is reported by its object name with its colours; dark text,
// a check box, a radio button, a group title, tab texts and header sections
// of good colours pass; texts covered by a sibling, scrolled out of a
// viewport, hidden or disabled are not measured; a measured text keeps its
// text, shortcut and place.
#include "support/contrastscan.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// Qt Test runs init() before and cleanup() after each test function, and once per data row as
// well, so no row sees widgets or style sheets left by another.
class tst_ContrastScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachTextMeasured_data();
    void eachTextMeasured();
    void lightLabelOnLightPanelFails();
    void unseenTextsSkipped();
    void measuringLeavesWidgetsAsTheyWere();

private:
    // Handles pending events before it measures, so that posted layout, style and scroll changes
    // have taken effect. The page name passed here comes back in ContrastFinding::page.
    QList<ContrastFinding> measure()
    {
        QTest::qWait(0);
        return ContrastScan::measureWindow(m_window, QStringLiteral("fixture"));
    }
    // Returns the first finding whose path ends with the name, or nullptr. The pointer leads into
    // the list passed in, so that list must be a variable that outlives it, not a temporary.
    static const ContrastFinding *named(const QList<ContrastFinding> &found, const QString &name)
    {
        for (const ContrastFinding &f : found) {
            if (f.path.endsWith(name))
                return &f;
        }
        return nullptr;
    }

    // Deleted by hand in cleanup(). The panel and what the tests put on it are its children and go
    // with it.
    QWidget *m_window = nullptr;
    QWidget *m_panel = nullptr;
};

void tst_ContrastScan::init()
{
    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("fixtureWindow"));
    m_window->resize(640, 480);
    auto *layout = new QVBoxLayout(m_window);
    m_panel = new QWidget(m_window);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_panel);
    new QVBoxLayout(m_panel);
    // The white is tied to #panel, while the dark text colour covers the widget types under test.
    // A style sheet set nearer to a widget wins over this one, which is how the tests below turn
    // single texts pale.
    m_window->setStyleSheet(QStringLiteral("#panel { background: #ffffff; } QLabel, QAbstractButton, QGroupBox, "
                                           "QTabBar::tab { color: #202020; }"));
}

void tst_ContrastScan::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// The kind picks the branch in eachTextMeasured(). Its last branch is a plain else, so a new row
// without a branch of its own would silently build the table view.
void tst_ContrastScan::eachTextMeasured_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("label") << "label";
    QTest::newRow("rich label") << "rich";
    QTest::newRow("push button") << "push";
    QTest::newRow("check box") << "check";
    QTest::newRow("radio button") << "radio";
    QTest::newRow("group title") << "group";
    QTest::newRow("tab bar") << "tabs";
    QTest::newRow("header") << "header";
}

void tst_ContrastScan::eachTextMeasured()
{
    QFETCH(QString, kind);
    QWidget *w = nullptr;
    // The expected texts in the order the scan must return them. The tab bar and the header add a
    // second one. The rich label keeps this entry as it is, so its finding must come without the
    // tags.
    QStringList texts{QStringLiteral("Start Time")};
    if (kind == QLatin1String("label")) {
        w = new QLabel(QStringLiteral("Start Time"), m_panel);
    } else if (kind == QLatin1String("rich")) {
        w = new QLabel(QStringLiteral("<b>Start Time</b>"), m_panel);
    } else if (kind == QLatin1String("push")) {
        w = new QPushButton(QStringLiteral("Start Time"), m_panel);
    } else if (kind == QLatin1String("check")) {
        w = new QCheckBox(QStringLiteral("Start Time"), m_panel);
    } else if (kind == QLatin1String("radio")) {
        w = new QRadioButton(QStringLiteral("Start Time"), m_panel);
    } else if (kind == QLatin1String("group")) {
        auto *box = new QGroupBox(QStringLiteral("Start Time"), m_panel);
        box->setMinimumHeight(80);
        w = box;
    } else if (kind == QLatin1String("tabs")) {
        auto *bar = new QTabBar(m_panel);
        bar->addTab(QStringLiteral("Start Time"));
        bar->addTab(QStringLiteral("End Time"));
        texts << QStringLiteral("End Time");
        w = bar;
    } else {
        auto *view = new QTableView(m_panel);
        // The cells stay empty, which leaves the header labels as the only texts of the table.
        auto *model = new QStandardItemModel(2, 2, view);
        model->setHorizontalHeaderLabels({QStringLiteral("Start Time"), QStringLiteral("End Time")});
        view->setModel(model);
        // The row numbers would be further texts on screen that the expected list does not hold.
        view->verticalHeader()->hide();
        view->setStyleSheet(QStringLiteral("QHeaderView::section { background: #e8e8e8; color: #303030; }"));
        texts << QStringLiteral("End Time");
        w = view;
    }
    w->setObjectName(QStringLiteral("measured"));
    m_panel->layout()->addWidget(w);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    const QList<ContrastFinding> found = measure();
    QStringList seen;
    for (const ContrastFinding &f : found)
        seen << f.text;
    // Compares the whole list, so a missing text, an extra one, one found twice or a changed order
    // fails too.
    QCOMPARE(seen, texts);
    for (const ContrastFinding &f : found) {
        QVERIFY2(f.ratio >= ContrastScan::kMinimumRatio, qPrintable(f.describe()));
        QVERIFY2(f.path.startsWith(QLatin1String("fixtureWindow/panel/")), qPrintable(f.path));
    }
    QVERIFY(ContrastScan::failing(found).isEmpty());
}

void tst_ContrastScan::lightLabelOnLightPanelFails()
{
    auto *pale = new QLabel(QStringLiteral("Similarity"), m_panel);
    pale->setObjectName(QStringLiteral("paleLabel"));
    auto *dark = new QLabel(QStringLiteral("Select all"), m_panel);
    dark->setObjectName(QStringLiteral("darkLabel"));
    auto *paleBox = new QCheckBox(QStringLiteral("Face"), m_panel);
    paleBox->setObjectName(QStringLiteral("paleBox"));
    m_panel->layout()->addWidget(pale);
    m_panel->layout()->addWidget(dark);
    m_panel->layout()->addWidget(paleBox);
    // Set on the panel, thus nearer than the window's sheet. Only the two ids turn pale and
    // darkLabel keeps #202020.
    m_panel->setStyleSheet(QStringLiteral("#paleLabel, #paleBox { color: #f0f0f0; }"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    // Kept in a variable because the pointer from named() leads into it.
    const QList<ContrastFinding> low = ContrastScan::failing(measure());
    QCOMPARE(low.size(), 2);
    const ContrastFinding *label = named(low, QStringLiteral("paleLabel"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->path, QStringLiteral("fixtureWindow/panel/paleLabel"));
    QCOMPARE(label->className, QStringLiteral("QLabel"));
    QCOMPARE(label->text, QStringLiteral("Similarity"));
    QCOMPARE(label->page, QStringLiteral("fixture"));
    // By the WCAG luminance formula #f0f0f0 on white comes to about 1.14, just under this bound.
    QVERIFY2(label->ratio < 1.2, qPrintable(label->describe()));
    QCOMPARE(label->textColour, QColor(QStringLiteral("#f0f0f0")));
    QCOMPARE(label->background, QColor(QStringLiteral("#ffffff")));
    QVERIFY(named(low, QStringLiteral("paleBox")) != nullptr);
    // What goes over the probe's socket comes back the same.
    const ContrastFinding back = ContrastFinding::fromJson(label->toJson());
    // Compares through describe(), so a field that describe() leaves out is not checked by this
    // line.
    QCOMPARE(back.describe(), label->describe());
}

// Places the widgets by hand instead of through the panel's layout, since a layout would move them
// apart and nothing would be covered.
void tst_ContrastScan::unseenTextsSkipped()
{
    // Nearly white on white, so a label that does get measured also counts as failing in the last
    // step.
    m_panel->setStyleSheet(QStringLiteral("QLabel { color: #f8f8f8; }"));
    // Under an opaque sibling.
    auto *covered = new QLabel(QStringLiteral("Covered"), m_panel);
    covered->setObjectName(QStringLiteral("covered"));
    covered->setGeometry(10, 10, 120, 30);
    auto *cover = new QWidget(m_panel);
    cover->setAutoFillBackground(true);
    // Spans 0 to 200 by 0 to 60 and so contains the label at 10 to 130 by 10 to 40. It is created
    // after the label, which puts it on top in the stacking order.
    cover->setGeometry(0, 0, 200, 60);
    // Below the visible part of a scroll area.
    auto *scroll = new QScrollArea(m_panel);
    scroll->setGeometry(0, 100, 300, 100);
    auto *content = new QWidget;
    content->resize(280, 1000);
    auto *scrolledOut = new QLabel(QStringLiteral("Scrolled out"), content);
    scrolledOut->setObjectName(QStringLiteral("scrolledOut"));
    // The scroll area is 100 high and starts at the top of its content, so a label at 800 lies far
    // below the visible part.
    scrolledOut->move(10, 800);
    scroll->setWidget(content);
    // Hidden, and disabled.
    auto *hidden = new QLabel(QStringLiteral("Hidden"), m_panel);
    hidden->setGeometry(10, 250, 120, 30);
    hidden->hide();
    auto *disabled = new QLabel(QStringLiteral("Disabled"), m_panel);
    disabled->setGeometry(10, 300, 120, 30);
    disabled->setEnabled(false);
    // A picture label and an empty one carry no text to read.
    auto *picture = new QLabel(QStringLiteral("<img src=\":/none.png\">"), m_panel);
    picture->setGeometry(10, 340, 120, 30);
    new QLabel(m_panel);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    // Qt calls a widget visible even when it is covered or scrolled away, so isVisible() alone
    // cannot tell the scan to skip these two.
    QVERIFY(covered->isVisible() && scrolledOut->isVisible());
    QStringList measured;
    for (const ContrastFinding &f : measure())
        measured << f.path;
    // Comparing paths rather than a count makes a failure name the label that was measured.
    QCOMPARE(measured, QStringList());

    // Scrolled into view, the same label is measured.
    scroll->ensureWidgetVisible(scrolledOut);
    const QList<ContrastFinding> low = ContrastScan::failing(measure());
    QCOMPARE(low.size(), 1);
    QVERIFY(low.first().path.endsWith(QLatin1String("scrolledOut")));
}

void tst_ContrastScan::measuringLeavesWidgetsAsTheyWere()
{
    auto *button = new QPushButton(QStringLiteral("&Search"), m_panel);
    // Has to follow the constructor text. QAbstractButton::setText() replaces the shortcut with
    // the text's mnemonic, so a scan that changed the text and put it back without the shortcut
    // would lose Ctrl+F.
    button->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    auto *label = new QLabel(QStringLiteral("End Time"), m_panel);
    auto *box = new QGroupBox(QStringLiteral("Information"), m_panel);
    box->setMinimumHeight(60);
    auto *inside = new QLabel(QStringLiteral("Name"), box);
    (new QVBoxLayout(box))->addWidget(inside);
    auto *bar = new QTabBar(m_panel);
    bar->addTab(QStringLiteral("Snapshot"));
    bar->addTab(QStringLiteral("Information"));
    for (QWidget *w : QList<QWidget *>{button, label, box, bar})
        m_panel->layout()->addWidget(w);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Lets the layout settle, so that the places noted next are final ones.
    QTest::qWait(0);
    const QRect insideBefore = inside->geometry();
    // The second tab starts where the first one ends, so it would shift if the first tab's text
    // changed its width.
    const QRect secondTab = bar->tabRect(1);

    // Search, End Time, the group title, Name inside the group, and the two tabs.
    QCOMPARE(measure().size(), 6);
    // Gives layout requests posted during the measuring time to run, or a late shift would go
    // unnoticed below.
    QTest::qWait(0);
    QCOMPARE(button->text(), QStringLiteral("&Search"));
    QCOMPARE(button->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(label->text(), QStringLiteral("End Time"));
    QCOMPARE(box->title(), QStringLiteral("Information"));
    QCOMPARE(bar->tabText(0), QStringLiteral("Snapshot"));
    QCOMPARE(inside->geometry(), insideBefore);
    QCOMPARE(bar->tabRect(1), secondTab);
}

QTEST_MAIN(tst_ContrastScan)
#include "tst_contrastscan.moc"
