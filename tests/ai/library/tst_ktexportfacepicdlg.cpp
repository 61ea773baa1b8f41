#include "ai/library/ktexportfacepicdlg.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "../../support/testtimescale.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <atomic>

namespace ExportDialogTest {
Model_MsgHelper *g_notices = nullptr;
} // namespace ExportDialogTest

// The notice service as the locator hands it out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return ExportDialogTest::g_notices;
}

namespace ExportDialogTest {

QString base64Picture(int n)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(40 + n * 30, 90, 200 - n * 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A snapshot record of the face or the human and vehicle search, or one whose
// picture cannot be decoded.
enum RecordKind { Face, Object, Broken };

QJsonObject record(int kind, int n)
{
    switch (kind) {
    case Face:
        return {{"FaceImage", base64Picture(n)}, {"UIid", n}};
    case Object:
        return {{"ObjectImage", base64Picture(n)}, {"UIid", n}};
    default:
        return {{"FaceImage", QStringLiteral("not a picture")}, {"UIid", n}};
    }
}

QList<QJsonObject> records(const QList<int> &kinds)
{
    QList<QJsonObject> list;
    for (int i = 0; i < kinds.size(); ++i)
        list.append(record(kinds.at(i), i));
    return list;
}

// What the last notice told: "text:<text>", or "file:<path>" for the typed
// notice that links the written file.
QString lastNotice()
{
    Widget_Popup *popup = g_notices->popupWindow();
    if (popup == nullptr || popup->textLabel()->text().isEmpty())
        return QString();
    if (popup->linkKind() == 4)
        return QStringLiteral("file:") + popup->path();
    return QStringLiteral("text:") + popup->textLabel()->text();
}

QString textNotice(int id)
{
    return QStringLiteral("text:") + LanguageTable::text(id);
}

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

// Holds the export on the worker thread before picture `at` until the
// dialog's stop is requested, and tells whether it saw the request. A dialog
// that never asks is let go after a while, so the test fails instead of hanging.
struct HoldAt
{
    HoldAt(int index, KTExportFacePicDlg *held)
        : at(index)
        , dialog(held)
    {
    }

    int at;
    KTExportFacePicDlg *dialog;
    QSemaphore reached;
    std::atomic_bool sawStop{false};

    void install()
    {
        dialog->beforeEachPicture = [this](int index) {
            if (index != at)
                return;
            reached.release();
            QDeadlineTimer limit(TestTimeScale::ms(10000));
            while (!dialog->stopRequested() && !limit.hasExpired())
                QThread::msleep(2);
            sawStop = dialog->stopRequested();
        };
    }
};

} // namespace ExportDialogTest

using namespace ExportDialogTest;

// The picture export of the face search and playback pages: the names of the
// numbered files, which key each picture comes from, progress and the closing
// notices, cancel midway and closing the dialog while the export runs.
class tst_KTExportFacePicDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void splitsTheChosenPath_data();
    void splitsTheChosenPath();
    void exports_data();
    void exports();
    void startAndPathQuestions();
    void cancelMidwayKeepsWrittenFiles();
    void closingDuringExportStopsIt();
};

void tst_KTExportFacePicDlg::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {1420, 1421, 1422, 1423, 1766})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    qRegisterMetaType<ResultType>("ResultType");
    g_notices = new Model_MsgHelper;
    // Notices stay up while a row looks at them.
    g_notices->setShowTimes(600000, 600000);
}

void tst_KTExportFacePicDlg::cleanupTestCase()
{
    delete g_notices;
    g_notices = nullptr;
}

void tst_KTExportFacePicDlg::init()
{
    if (g_notices->popupWindow() != nullptr)
        g_notices->popupWindow()->textLabel()->clear();
}

void tst_KTExportFacePicDlg::splitsTheChosenPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain name") << "/pics/a.png" << "/pics" << "a" << "png";
    QTest::newRow("two dots: base up to the first, suffix after the last")
        << "/out/face.small.png" << "/out" << "face" << "png";
    QTest::newRow("no dot: no suffix") << "/out/face" << "/out" << "face" << "";
    QTest::newRow("dot in the folder only") << "/out.v2/shot" << "/out.v2" << "shot" << "";
    QTest::newRow("trailing dot") << "/out/shot." << "/out" << "shot" << "";
}

void tst_KTExportFacePicDlg::splitsTheChosenPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, base);
    QFETCH(QString, suffix);
    const KTExportFacePicDlg::Target target = KTExportFacePicDlg::splitTarget(path);
    QCOMPARE(target.folder, folder);
    QCOMPARE(target.base, base);
    QCOMPARE(target.suffix, suffix);
}

void tst_KTExportFacePicDlg::exports_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("faceFlag"); // -1 left at its default
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("notice"); // 0: the written-file notice

    const QList<int> faces{Face, Face, Face};
    QTest::newRow("three faces, face flag by default")
        << faces << -1 << "a.png" << QStringList{"a.png", "a_1.png", "a_2.png"} << QList<int>{33, 66, 100} << 0;
    QTest::newRow("two dots in the name") << faces << 1 << "face.small.jpg"
                                          << QStringList{"face.jpg", "face_1.jpg", "face_2.jpg"}
                                          << QList<int>{33, 66, 100} << 0;
    QTest::newRow("objects from ObjectImage") << QList<int>{Object, Object} << 0 << "hv.bmp"
                                              << QStringList{"hv.bmp", "hv_1.bmp"} << QList<int>{50, 100} << 0;
    QTest::newRow("faces with the object flag: none written")
        << QList<int>{Face, Face} << 0 << "hv.png" << QStringList{} << QList<int>{50, 100} << 1421;
    QTest::newRow("one picture broken: some written")
        << QList<int>{Face, Broken, Face} << 1 << "a.png" << QStringList{"a.png", "a_2.png"}
        << QList<int>{33, 66, 100} << 1422;
    QTest::newRow("name without suffix: none written")
        << QList<int>{Face, Face} << 1 << "plain" << QStringList{} << QList<int>{50, 100} << 1421;
}

void tst_KTExportFacePicDlg::exports()
{
    QFETCH(QList<int>, kinds);
    QFETCH(int, faceFlag);
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, progress);
    QFETCH(int, notice);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<QJsonObject> list = records(kinds);
    KTExportFacePicDlg dialog(list);
    if (faceFlag >= 0)
        dialog.useFaceImage = faceFlag == 1;
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QList<int> shown;
    connect(dialog.progressBar(), &QProgressBar::valueChanged, this, [&shown](int value) { shown << value; });
    const QString chosen = dir.filePath(name);
    dialog.choosePath = [&chosen](QWidget *) { return chosen; };
    dialog.pathButton()->click();
    dialog.startButton()->click();
    QVERIFY(!dialog.startButton()->isEnabled());
    QVERIFY(!dialog.pathButton()->isEnabled());
    QVERIFY(dialog.cancelButton()->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, TestTimeScale::ms(20000));
    QCOMPARE(done.first().first().value<ResultType>(), ResultAccepted);
    QCOMPARE(shown, progress);
    QCOMPARE(filesIn(dir), files);
    QCOMPARE(lastNotice(), notice == 0 ? QStringLiteral("file:") + chosen : textNotice(notice));
    // Each written file is the picture of its record, in record order.
    for (const QString &file : qAsConst(files)) {
        const QString stem = file.section(QLatin1Char('.'), 0, 0);
        const int index = stem.contains(QLatin1Char('_')) ? stem.section(QLatin1Char('_'), -1).toInt() : 0;
        const QImage written(dir.filePath(file));
        const QImage expected = QImage::fromData(KTExportFacePicDlg::pictureBytes(list.at(index), false, faceFlag != 0));
        QCOMPARE(written.size(), expected.size());
        if (!file.endsWith(QLatin1String(".jpg")))
            QCOMPARE(written.pixelColor(3, 3), expected.pixelColor(3, 3));
    }
}

void tst_KTExportFacePicDlg::startAndPathQuestions()
{
    KTExportFacePicDlg dialog(records({Face}));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // Start before a path is chosen starts nothing.
    dialog.startButton()->click();
    QCOMPARE(lastNotice(), textNotice(1766));
    QVERIFY(dialog.startButton()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QVERIFY(!dialog.isExporting());

    // A path, then a question answered with nothing: the path stays.
    QString answer = QStringLiteral("/tmp/first.png");
    dialog.choosePath = [&answer](QWidget *) { return answer; };
    dialog.pathButton()->click();
    answer.clear();
    dialog.pathButton()->click();
    QCOMPARE(lastNotice(), textNotice(1420));
    QCOMPARE(dialog.filePath(), QStringLiteral("/tmp/first.png"));
    QCOMPARE(done.size(), 0);
}

void tst_KTExportFacePicDlg::cancelMidwayKeepsWrittenFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    KTExportFacePicDlg dialog(records({Face, Face, Face, Face, Face}));
    HoldAt hold(2, &dialog);
    hold.install();
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.choosePath = [&dir](QWidget *) { return dir.filePath(QStringLiteral("a.png")); };
    dialog.pathButton()->click();
    dialog.startButton()->click();
    QVERIFY(hold.reached.tryAcquire(1, TestTimeScale::ms(20000)));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.progressBar()->value(), 40, TestTimeScale::ms(20000));

    dialog.cancelButton()->click();
    QVERIFY(dialog.startButton()->isEnabled());
    QVERIFY(dialog.pathButton()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, TestTimeScale::ms(20000));
    QCOMPARE(lastNotice(), textNotice(1423));
    QCOMPARE(filesIn(dir), (QStringList{"a.png", "a_1.png"}));
    QCOMPARE(dialog.progressBar()->value(), 40);
}

void tst_KTExportFacePicDlg::closingDuringExportStopsIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto *dialog = new KTExportFacePicDlg(records({Face, Face, Face, Face, Face, Face}));
    HoldAt hold(1, dialog);
    hold.install();
    dialog->choosePath = [&dir](QWidget *) { return dir.filePath(QStringLiteral("a.png")); };
    dialog->pathButton()->click();
    dialog->startButton()->click();
    QVERIFY(hold.reached.tryAcquire(1, TestTimeScale::ms(20000)));

    // The export waits at the second picture until a stop is asked for:
    // destroying the dialog must ask before it waits for the worker; the
    // export then ends before its next picture, and the worker with it.
    delete dialog;
    QVERIFY(hold.sawStop);
    QCOMPARE(filesIn(dir), QStringList{"a.png"});
}

QTEST_MAIN(tst_KTExportFacePicDlg)
#include "tst_ktexportfacepicdlg.moc"
