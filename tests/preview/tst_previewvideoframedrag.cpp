#include "model/ktchanneldata.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewvideo.h"
#include "support/privatexdisplay.h"
#include "support/xtestpointer.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// One real drag with the mouse of an X server: a live cell dragged onto
// another cell asks for the swap, naming the dragged cell and the target; a
// cell dropped on itself or moved without being armed asks for nothing.
class tst_PreviewVideoFrameDrag : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (DISPLAY) for a real drag");
    }

    void dragBetweenCells_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("ontoOther");
        QTest::addColumn<bool>("swapAsked");
        QTest::newRow("armed, onto another cell: swap asked") << true << true << true;
        QTest::newRow("armed, back onto itself: nothing") << true << false << false;
        QTest::newRow("not armed by the grid: no drag") << false << true << false;
    }

    void dragBetweenCells()
    {
        QFETCH(bool, armed);
        QFETCH(bool, ontoOther);
        QFETCH(bool, swapAsked);
        XTestPointer pointer;
        if (!pointer.isValid())
            QSKIP("the XTest extension is not available");

        ktChannelData channel;
        channel.m_channelNo = 0;
        QWidget window;
        window.setGeometry(40, 40, 700, 300);
        auto *dragged = new PreviewVideoFrame(nullptr);
        auto *target = new PreviewVideoFrame(nullptr);
        dragged->setParent(&window);
        target->setParent(&window);
        dragged->setGeometry(10, 10, 320, 240);
        target->setGeometry(360, 10, 320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        dragged->setChannel(&channel, false);
        QCOMPARE(dragged->channel(), &channel);
        // The grid's event filter arms a cell on a left-button press.
        dragged->setDragArmed(armed);
        QSignalSpy atTarget(target, &PreviewVideoFrame::switchVideoFrame);
        QSignalSpy atSource(dragged, &PreviewVideoFrame::switchVideoFrame);

        const QPoint from = dragged->mapToGlobal(QPoint(60, 60));
        const QPoint to = ontoOther ? target->mapToGlobal(QPoint(160, 120))
                                    : dragged->mapToGlobal(QPoint(200, 160));
        XTestPointerScript script(&pointer, XTestPointerScript::linePath(from, to, 20));
        script.start();
        QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), 15000);
        QTest::qWait(300);

        QCOMPARE(atTarget.count(), swapAsked ? 1 : 0);
        QCOMPARE(atSource.count(), 0);
        if (swapAsked) {
            QCOMPARE(atTarget.at(0).at(0).value<PreviewVideoFrame *>(), dragged);
            QCOMPARE(atTarget.at(0).at(1).value<PreviewVideoFrame *>(), target);
        }
        dragged->setChannel(nullptr, false);
    }
};

int main(int argc, char *argv[])
{
    // Without a display of our own, start a private X server for the drag.
    PrivateXDisplay xserver;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && PrivateXDisplay::available() && xserver.start(QSize(1024, 768)))
        qputenv("DISPLAY", xserver.display().toLatin1());
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        tst_PreviewVideoFrameDrag test;
        result = QTest::qExec(&test, argc, argv);
    }
    xserver.stop();
    return result;
}

#include "tst_previewvideoframedrag.moc"
