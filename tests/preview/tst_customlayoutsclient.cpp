// The real client on the demo devices, driven as an operator draws a custom
// layout: the live page's layout menu opens the editor, a new layout is named
// (five characters typed, four kept), made a 4 x 4 grid, its top-left 2 x 2
// dragged over with the real pointer and merged; closing the editor writes
// the layout file in the settings folder, and the menu's first custom button
// then shows the layout in the live grid, also after a restart. Channels
// dragged from the live tree then play in the window they were dropped on,
// the merged one and a small one. The editor keeps five layouts at most.
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/livetreeclient.h"
#include "support/pointerdrag.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "support/xtestpointer.h"

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Layouts#2026");

// Geometries of the client's windows: the layout menu, the editor and the
// name dialog.
const QByteArray layoutMenu("290x320");
const QByteArray editorDialog("894x582");

// The live page on the maximised 1920 x 1080 window: the layout button of its
// control bar and the video grid.
const QPoint layoutButton(1468, 988);
const QRect liveGrid(398, 63, 1502, 892);
// In the layout menu: the Edit button and the first custom button, with the
// lines their labels take.
const QPoint editButton(30, 285);
const QPoint custom1Button(75, 285);
const QRect editLabel(8, 292, 44, 18);
const QRect custom1Label(53, 292, 44, 18);
// In the editor: the Add button, the grid-size box, Merge, and the grid.
const QPoint addButton(53, 52);
const QPoint sizeBox(635, 86);
const QPoint mergeButton(752, 86);
const QRect editorGrid(215, 111, 670, 450);
// The faces of Add and Delete beside their labels, green while enabled.
const QPoint addFace(18, 52);
const QPoint deleteFace(114, 52);
// The confirm box and its Yes button, from its top left corner.
const QByteArray confirmBox("330x150");
const QPoint confirmYes(198, 122);
// Where the pointer rests, off every button's hover look.
const QPoint restPoint(1000, 1060);
// The pictures of two windows of the custom layout, inside their frames:
// the merged one over the top-left 2 x 2 cells and the small one at the
// top row's third cell.
const QRect bigWindowPicture(400, 66, 746, 441);
const QRect smallWindowPicture(1152, 66, 370, 217);

// Runs of pixels along a line of area that the editor draws its grid with
// (light on black).
int brightRuns(const QImage &image, const QRect &line)
{
    int runs = 0;
    bool inRun = false;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x <= line.right(); ++x) {
            const bool bright = qGray(image.pixel(x, y)) > 120;
            if (bright && !inRun)
                ++runs;
            inRun = bright;
        }
    }
    return runs;
}

// The live grid's borders between windows met by four lines: across the
// top and the bottom row of a 4 x 4 grid, and down its left and right
// column. A border is a line a shade redder than the empty windows.
QVector<int> liveGridBorders(const QImage &image)
{
    auto borders = [&image](QPoint from, QPoint step, int count) {
        int runs = 0;
        bool inRun = false;
        for (int i = 0; i < count; ++i, from += step) {
            const bool border = qRed(image.pixel(from)) >= 23 && qRed(image.pixel(from)) <= 40;
            if (border && !inRun)
                ++runs;
            inRun = border;
        }
        return runs;
    };
    const QRect inner = liveGrid.adjusted(12, 12, -12, -12);
    const int topRow = liveGrid.top() + liveGrid.height() / 8;
    const int bottomRow = liveGrid.bottom() - liveGrid.height() / 8;
    const int leftColumn = liveGrid.left() + liveGrid.width() / 8;
    const int rightColumn = liveGrid.right() - liveGrid.width() / 8;
    return {borders(QPoint(inner.left(), topRow), QPoint(1, 0), inner.width()),
            borders(QPoint(inner.left(), bottomRow), QPoint(1, 0), inner.width()),
            borders(QPoint(leftColumn, inner.top()), QPoint(0, 1), inner.height()),
            borders(QPoint(rightColumn, inner.top()), QPoint(0, 1), inner.height())};
}

bool faceEnabled(const QImage &image, const QPoint &at)
{
    const QRgb face = image.pixel(at);
    return qGreen(face) > 140 && qGreen(face) > qRed(face) + 60;
}

QString layoutFile()
{
    return ClientDriver::settingsFolder() + QStringLiteral("/screen.xml");
}

} // namespace

class tst_CustomLayoutsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void editorDrawsALayoutTheGridShows();
    void channelsDroppedIntoTheLayout();
    void editorKeepsFiveLayoutsAtMost();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    QPoint windowPosition(const QString &id) const { return m_screen.windowPosition(id); }
    // "WxH" of a client window, empty when it is not shown.
    QByteArray geometryOf(const QString &id) const
    {
        for (const auto &shape : m_driver.windowShapes()) {
            const int at = shape.second.indexOf("Geometry: ");
            if (shape.first == id && at >= 0)
                return shape.second.mid(at + 10).split('\n').first();
        }
        return QByteArray();
    }
    // Opens the live page's layout menu; its window, empty when it did not come.
    QString openLayoutMenu() const;

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
};

void tst_CustomLayoutsClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error), qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
}

void tst_CustomLayoutsClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_CustomLayoutsClient::cleanup()
{
    m_screen.grabOnFailure();
}

void tst_CustomLayoutsClient::editorDrawsALayoutTheGridShows()
{
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    QVERIFY(m_driver.startProgram(m_client, ClientDriver::program()));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(!QFileInfo::exists(layoutFile()));

    // The live page (F3) in its 4-window layout, then its layout menu: Edit,
    // and no custom button yet.
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    WAIT_VERIFY(liveGridBorders(screen()) == QVector<int>({1, 1, 1, 1}), 30000);
    QString menu = openLayoutMenu();
    QVERIFY(!menu.isEmpty());
    QPoint menuAt = windowPosition(menu);
    QImage shown = screen(QStringLiteral("custom-menu-empty"));
    QCOMPARE(textBands(shown, QRect(menuAt + editLabel.topLeft(), editLabel.size())).size(), 1);
    QCOMPARE(textBands(shown, QRect(menuAt + custom1Label.topLeft(), custom1Label.size())).size(), 0);

    // Edit opens the editor; Add asks for a name: five characters typed, four kept.
    QVERIFY(click(menuAt + editButton));
    const QString editor = m_driver.waitForFocus(editorDialog);
    QVERIFY(!editor.isEmpty());
    const QPoint at = windowPosition(editor);
    const QStringList beforeAdd = m_driver.clientWindows();
    QVERIFY(click(at + addButton));
    QString nameDialog;
    WAIT_VERIFY(!(nameDialog = m_screen.newWindow(beforeAdd)).isEmpty(), 30000);
    QVERIFY(!m_driver.waitForFocus(geometryOf(nameDialog)).isEmpty());
    QVERIFY(m_driver.type(QStringLiteral("Cam12")));
    screen(QStringLiteral("custom-name-typed"));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(nameDialog));

    // "4*4" from the grid-size box, by its list.
    const QStringList known = m_driver.clientWindows();
    QVERIFY(click(at + sizeBox));
    WAIT_VERIFY(!m_screen.newWindow(known).isEmpty(), 30000);
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    const QRect gridRow0(at + editorGrid.topLeft() + QPoint(0, 50), QSize(editorGrid.width(), 1));
    WAIT_COMPARE(brightRuns(screen(), gridRow0), 5, 30000);

    // A real drag from the middle of the top-left cell to the middle of the
    // cell diagonally below it, then Merge.
    const QPoint cell0 = at + editorGrid.topLeft() + QPoint(85, 58);
    const QPoint cell5 = at + editorGrid.topLeft() + QPoint(251, 169);
    XTestPointerScript drag(&pointer, XTestPointerScript::linePath(cell0, cell5, 20));
    drag.start();
    WAIT_VERIFY(drag.isDone(), 30000);
    QVERIFY(click(at + mergeButton));
    screen(QStringLiteral("custom-editor-merged"));

    // Closing the editor writes the layout file in the settings folder.
    QVERIFY(m_driver.keyInto(editorDialog, QStringLiteral("Escape")));
    QVERIFY(m_driver.waitGone(editor));
    WAIT_VERIFY(QFileInfo(layoutFile()).size() > 0, 30000);
    QFile file(layoutFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const QDomElement layout = document.documentElement().firstChildElement(QStringLiteral("screenName"));
    QCOMPARE(layout.attribute(QStringLiteral("name")), QStringLiteral("Cam1"));
    QCOMPARE(layout.attribute(QStringLiteral("row")), QStringLiteral("4"));
    QCOMPARE(layout.attribute(QStringLiteral("colum")), QStringLiteral("4"));
    QVERIFY(layout.nextSiblingElement(QStringLiteral("screenName")).isNull());
    const QDomNodeList cells = layout.elementsByTagName(QStringLiteral("elementScreen"));
    QCOMPARE(cells.size(), 16);
    auto cell = [&cells](int index) {
        const QDomElement element = cells.at(index).toElement();
        QStringList values;
        for (const char *name : {"value", "rowSpan", "columnSpan", "right_line", "buttom_line"})
            values.append(element.attribute(QLatin1String(name)));
        return values.join(QLatin1Char(' '));
    };
    QCOMPARE(cell(0), QStringLiteral("1 2 2 1 1"));
    QCOMPARE(cell(1).section(' ', 0, 0) + cell(1).section(' ', 3), QStringLiteral("00 1"));
    QCOMPARE(cell(4).section(' ', 0, 0) + cell(4).section(' ', 3), QStringLiteral("01 0"));
    QCOMPARE(cell(5).section(' ', 0, 0) + cell(5).section(' ', 3), QStringLiteral("00 0"));
    QCOMPARE(cell(2), QStringLiteral("1 1 1 0 0"));
    const QDomNodeList blocks = layout.elementsByTagName(QStringLiteral("elementSelScreen"));
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks.at(0).toElement().attribute(QStringLiteral("SelRect_left_top")), QStringLiteral("0"));
    QCOMPARE(blocks.at(0).toElement().attribute(QStringLiteral("SelRect_right_bottom")), QStringLiteral("5"));

    // The menu's first custom button now carries the name; pressed, the live
    // grid shows the layout: 13 windows, the top-left one over 2 x 2 cells.
    menu = openLayoutMenu();
    QVERIFY(!menu.isEmpty());
    menuAt = windowPosition(menu);
    shown = screen(QStringLiteral("custom-menu-cam1"));
    const QList<TextBand> name = textBands(shown, QRect(menuAt + custom1Label.topLeft(), custom1Label.size()));
    QCOMPARE(name.size(), 1);
    // "Cam1" is several characters wide; the button's own "1" is not.
    QVERIFY2(name.first().width() > 20, qPrintable(QString::number(name.first().width())));
    QVERIFY(click(menuAt + custom1Button));
    QVERIFY(m_driver.waitGone(menu));
    QVector<int> borders;
    WAIT_COMPARE((borders = liveGridBorders(screen())), QVector<int>({2, 3, 2, 3}), 30000);
    screen(QStringLiteral("custom-live-cam1"));

    // After a restart the layout is custom layout 1 again.
    QVERIFY(ClientDriver::stop(m_client));
    QVERIFY(m_driver.startProgram(m_client, ClientDriver::program()));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    menu = openLayoutMenu();
    QVERIFY(!menu.isEmpty());
    menuAt = windowPosition(menu);
    shown = screen(QStringLiteral("custom-menu-restarted"));
    QCOMPARE(textBands(shown, QRect(menuAt + custom1Label.topLeft(), custom1Label.size())).size(), 1);
    QVERIFY(click(menuAt + custom1Button));
    QVERIFY(m_driver.waitGone(menu));
    WAIT_COMPARE((borders = liveGridBorders(screen())), QVector<int>({2, 3, 2, 3}), 30000);
    screen(QStringLiteral("custom-live-restarted"));
}

// In the custom layout, the recorder's first channel dragged from the live
// tree onto the merged window plays there, its second dragged onto a small
// window plays in that one: the block strips of their pictures say which.
void tst_CustomLayoutsClient::channelsDroppedIntoTheLayout()
{
    QVERIFY(m_client.state() == QProcess::Running);
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    QVERIFY(openRecorderInLiveTree(m_screen));
    const int recorderIndex = DemoConfig::deviceIndex(DemoConfig::small(160, 160), QStringLiteral("nvr16"));
    QVERIFY(recorderIndex >= 0);

    const QPoint bigWindow = bigWindowPicture.center();
    const QPoint smallWindow = smallWindowPicture.center();
    QVERIFY(dragWithPointer(m_driver, m_screen, pointer, liveLabel(recorderRow + 1, 2), bigWindow));
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 1, 60000);
    QVERIFY(dragWithPointer(m_driver, m_screen, pointer, liveLabel(recorderRow + 2, 2), smallWindow));
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 2, 60000);
    QVERIFY(m_screen.moveTo(restPoint));

    BlockStripCode big;
    BlockStripCode small;
    WAIT_VERIFY(BlockStripReader::read(screen().copy(bigWindowPicture), &big) && big.channel == 1, 30000);
    QCOMPARE(big.device, recorderIndex);
    WAIT_VERIFY(BlockStripReader::read(screen().copy(smallWindowPicture), &small) && small.channel == 2, 30000);
    QCOMPARE(small.device, recorderIndex);
    screen(QStringLiteral("custom-live-dropped"));
}

// With five layouts the editor's Add is disabled; deleting one (the one
// added last, which the list shows chosen) enables it again, and the file
// then holds the four left.
void tst_CustomLayoutsClient::editorKeepsFiveLayoutsAtMost()
{
    QVERIFY(m_client.state() == QProcess::Running);
    const QString menu = openLayoutMenu();
    QVERIFY(!menu.isEmpty());
    QVERIFY(click(windowPosition(menu) + editButton));
    const QString editor = m_driver.waitForFocus(editorDialog);
    QVERIFY(!editor.isEmpty());
    const QPoint at = windowPosition(editor);
    for (const QString &name : {QStringLiteral("Cam2"), QStringLiteral("Cam3"), QStringLiteral("Cam4"),
                                QStringLiteral("Cam5")}) {
        QVERIFY(m_screen.moveTo(restPoint));
        WAIT_VERIFY(faceEnabled(screen(), at + addFace), 30000);
        const QStringList before = m_driver.clientWindows();
        QVERIFY(click(at + addButton));
        QString nameDialog;
        WAIT_VERIFY(!(nameDialog = m_screen.newWindow(before)).isEmpty(), 30000);
        QVERIFY(!m_driver.waitForFocus(geometryOf(nameDialog)).isEmpty());
        QVERIFY(m_driver.type(name));
        QVERIFY(m_driver.key(QStringLiteral("Return")));
        QVERIFY(m_driver.waitGone(nameDialog));
    }
    QVERIFY(m_screen.moveTo(restPoint));
    WAIT_VERIFY(!faceEnabled(screen(), at + addFace), 30000);
    QVERIFY(faceEnabled(screen(QStringLiteral("custom-editor-five")), at + deleteFace));

    QVERIFY(click(at + deleteFace));
    QString question;
    WAIT_VERIFY(!(question = m_driver.findWindow(confirmBox)).isEmpty(), 30000);
    QVERIFY(click(windowPosition(question) + confirmYes));
    QVERIFY(m_driver.waitGone(question));
    QVERIFY(m_screen.moveTo(restPoint));
    WAIT_VERIFY(faceEnabled(screen(), at + addFace), 30000);
    screen(QStringLiteral("custom-editor-four"));

    QVERIFY(m_driver.keyInto(editorDialog, QStringLiteral("Escape")));
    QVERIFY(m_driver.waitGone(editor));
    auto savedNames = [] {
        QFile file(layoutFile());
        QDomDocument document;
        QStringList names;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            return names;
        for (QDomElement layout = document.documentElement().firstChildElement(QStringLiteral("screenName"));
             !layout.isNull(); layout = layout.nextSiblingElement(QStringLiteral("screenName")))
            names << layout.attribute(QStringLiteral("name"));
        return names;
    };
    WAIT_COMPARE(savedNames(), (QStringList{QStringLiteral("Cam1"), QStringLiteral("Cam2"), QStringLiteral("Cam3"),
                                            QStringLiteral("Cam4")}),
                 30000);
    QVERIFY(ClientDriver::stop(m_client));
}

QString tst_CustomLayoutsClient::openLayoutMenu() const
{
    if (!click(layoutButton))
        return QString();
    QString menu;
    const bool came =
        QTest::qWaitFor([&] { return !(menu = m_driver.findWindow(layoutMenu)).isEmpty(); }, TestTimeScale::ms(30000));
    return came ? menu : QString();
}

QTEST_GUILESS_MAIN(tst_CustomLayoutsClient)
#include "tst_customlayoutsclient.moc"
