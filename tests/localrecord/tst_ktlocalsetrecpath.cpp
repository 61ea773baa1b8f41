// The record path dialog: while no record disk is in use, opening the local
// recording window first asks for one; the window opens when the dialog is
// saved, and cancelling opens nothing and leaves no disk in use.
#include "app/mainwindow.h"
#include "localrecord/recording/ktlocaldiskdelegate.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalsetrecpath.h"
#include "storage/ktuser.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "recordpagetestenv.h"

#include <QDir>
#include <QMutexLocker>
#include <QPushButton>

using namespace RecordPageTestEnv;

// Drives the record path dialog through its own controls, over two record volumes installed once
// for the run. The disk choice sits in singletons that outlast each dialog, so init() clears it
// before each test row, and currentRecordPath() reads the outcome back from the disk manager. The
// last test starts one level up: it asks the main window for the recording page with a scripted
// dialog runner, then checks whether the dialog was shown, whether the page exists and which disk
// is in use.
class tst_KtLocalSetRecPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void formHasItsNamesAndTexts();
    void saveStoresTheChoiceAndEndsTheDialog();
    void folderButtonOpensTheChooser();
    void openingTheRecordingWindow_data();
    void openingTheRecordingWindow();

private:
    QString currentRecordPath() const;
    // No disk in use, as after a first start.
    void clearDisks();

    std::unique_ptr<Model_ServiceLocator> m_locator;
    Volumes m_volumes;
};

void tst_KtLocalSetRecPath::initTestCase()
{
    // The volumes go in before the services start, so that the services do not start on the
    // machine's own disks.
    QVERIFY(m_volumes.install());
    startServices(m_locator);
    // QSignalSpy can store a doneRequest argument only if its type is registered under the name
    // used in the signal.
    qRegisterMetaType<ResultType>("ResultType");
    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(new KTUser(admin));
}

void tst_KtLocalSetRecPath::cleanupTestCase()
{
    // Taken down in the reverse order of the set-up: user, services, then volumes, so the services
    // do not outlive the disks they were started on.
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    zos::clearVolumeOverride();
}

void tst_KtLocalSetRecPath::init()
{
    clearDisks();
    markNotice();
}

QString tst_KtLocalSetRecPath::currentRecordPath() const
{
    // The lock is a local, so it is held until the returned string has been built.
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    return ktLocalDiskMng::instance()->currentRecordPath();
}

void tst_KtLocalSetRecPath::clearDisks()
{
    ktLocalRecDiskModel *disks = ktLocalRecDiskModel::instance();
    // The check state is changed in the model first and takes effect with the save, so both calls
    // are needed. A failed comparison below returns from this helper alone, but Qt Test then skips
    // the test function, because init() has failed.
    disks->onCheckStateChange(0);
    disks->SaveDiskChangeState();
    QCOMPARE(currentRecordPath(), QString());
}

void tst_KtLocalSetRecPath::formHasItsNamesAndTexts()
{
    ktLocalSetRecPath dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ktLocalSetRecPath"));
    QCOMPARE(dialog.size(), QSize(1015, 300));
    QCOMPARE(dialog.minimumSize(), QSize(1015, 300));
    const ktLocalSetRecPath::Form &form = dialog.form();
    QCOMPARE(form.m_pLabOverWrite->objectName(), QStringLiteral("m_pLabOverWrite"));
    QCOMPARE(form.m_pLabOverWrite->text(), LanguageTable::text(1097));
    QCOMPARE(form.m_pComOverWrite->objectName(), QStringLiteral("m_pComOverWrite"));
    QCOMPARE(form.m_pComOverWrite->count(), 10);
    QCOMPARE(form.m_btnSaveDiskInfo->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(form.m_btnSaveDiskInfo->text(), LanguageTable::text(224));
    QCOMPARE(form.m_pTableDisk->objectName(), QStringLiteral("m_pTableDisk"));
    QCOMPARE(form.m_pTableDisk->model()->rowCount(), 2);
    // The casts give null for any other class, so these two lines check that the table got its own
    // header and delegate instead of Qt's defaults.
    QVERIFY(qobject_cast<KTEquipmentHeadView *>(form.m_pTableDisk->horizontalHeader()));
    QVERIFY(qobject_cast<ktlocaldiskdelegate *>(form.m_pTableDisk->itemDelegate()));
    // This text is the dialog title expected in openingTheRecordingWindow(); were it empty, the
    // comparison there would also accept a dialog without a title.
    QVERIFY(!LanguageTable::text(1181).isEmpty());
}

void tst_KtLocalSetRecPath::saveStoresTheChoiceAndEndsTheDialog()
{
    // Starts from another value than the 90 chosen below, so that finding 90 at the end proves
    // that Save wrote it.
    getUserSettings()->setValue(LocalConfig::instance()->overwriteIndex.key, 0);
    ktLocalSetRecPath dialog;
    dialog.resize(1015, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    KTXPComboBox *combo = dialog.form().m_pComOverWrite;
    // The entry is looked up by its data, so the test does not depend on its place in the list.
    combo->setCurrentIndex(combo->findData(90));
    clickCheckBox(dialog.form().m_pTableDisk, 0);
    QTest::mouseClick(dialog.form().m_btnSaveDiskInfo, Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    // What is stored is the data of the chosen entry, 90, and not its position, although the
    // setting's name speaks of an index.
    QCOMPARE(getSettingInt(LocalConfig::instance()->overwriteIndex), 90);
    QCOMPARE(currentRecordPath(), m_volumes.recordA());
}

void tst_KtLocalSetRecPath::folderButtonOpensTheChooser()
{
    QVERIFY(QDir().mkpath(m_volumes.recordA()));
    const QString moved = m_volumes.rootA() + QStringLiteral("/video");
    QVERIFY(QDir().mkpath(moved));
    ktLocalSetRecPath dialog;
    QStringList starts;
    // Answers in place of a folder dialog, which would block the test, and notes the folder it was
    // told to start from.
    dialog.setFolderChooser([&](const QString &start) {
        starts << start;
        return moved;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableView *table = dialog.form().m_pTableDisk;
    auto *delegate = qobject_cast<ktlocaldiskdelegate *>(table->itemDelegate());
    QVERIFY(delegate);
    // The button is painted by the delegate and is no widget, so its place is worked out from the
    // cell in column 3. The rectangle is in viewport coordinates, which is why the click goes to
    // the viewport.
    const QPoint button = delegate->buttonRect(table->visualRect(table->model()->index(0, 3))).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QCOMPARE(starts, QStringList{m_volumes.recordA()});
    QCOMPARE(cell(table, 0, 2), moved);
    // Put back: the folder is applied only by Save, which this dialog never made.
    ktLocalRecDiskModel::instance()->onCheckStateChange(0);
    // The disk model is shared by all tests, so the moved folder would otherwise still stand in
    // row 0 for the next one. ModifyVideoPath() is called directly here and takes the chooser's
    // answer just as the button did.
    dialog.setFolderChooser([&](const QString &) { return m_volumes.recordA(); });
    dialog.ModifyVideoPath(0);
    QCOMPARE(cell(table, 0, 2), m_volumes.recordA());
}

void tst_KtLocalSetRecPath::openingTheRecordingWindow_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("inUse");  // "", "A" or "B"
    QTest::newRow("no disk in use: the operator cancels") << "cancel" << true << false << "";
    QTest::newRow("no disk in use: the operator checks B and saves") << "save B" << true << true << "B";
    // Saving is what opens the window, not having a disk: the path stays empty and the page is
    // still there.
    QTest::newRow("no disk in use: saved without a disk still opens") << "save" << true << true << "";
    QTest::newRow("a disk in use: nothing is asked") << "in use A" << false << true << "A";
}

void tst_KtLocalSetRecPath::openingTheRecordingWindow()
{
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    QFETCH(QString, inUse);
    // The disk is put in use through the model alone, before the main window exists, so any title
    // noted later comes from openSubWindow().
    if (answer == QLatin1String("in use A")) {
        ktLocalRecDiskModel *disks = ktLocalRecDiskModel::instance();
        disks->setData(disks->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        disks->SaveDiskChangeState();
        QCOMPARE(currentRecordPath(), m_volumes.recordA());
    }

    QStringList titles;
    MainWindow window;
    window.setDialogRunner([&](QWidget *content, const QString &title) {
        titles << title;
        // The value -2 stands for a run that went wrong: other content than this dialog, a window
        // that did not appear, or a Save that reported nothing. It differs from the -1 of a cancel
        // and the 1 of a save.
        auto *dialog = qobject_cast<ktLocalSetRecPath *>(content);
        if (dialog == nullptr)
            return -2;
        if (answer == QLatin1String("cancel"))
            return -1;
        int result = -2;
        // Dialog and test share a thread, so this runs inside the click on Save and the result is
        // set before the runner returns it.
        connect(dialog, &Widget_DialogBase::doneRequest, this, [&](ResultType r, QObject *) { result = r; });
        dialog->resize(1015, 300);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            return -2;
        if (answer == QLatin1String("save B"))
            clickCheckBox(dialog->form().m_pTableDisk, 1);
        QTest::mouseClick(dialog->form().m_btnSaveDiskInfo, Qt::LeftButton);
        return result;
    });

    window.openSubWindow(10);
    // Comparing the whole list also catches a dialog that is asked for twice.
    QCOMPARE(titles, asked ? QStringList{LanguageTable::text(1181)} : QStringList());
    QCOMPARE(window.findPage(QStringLiteral("Local_Record")) != nullptr, opened);
    const QString expected = inUse == QLatin1String("A") ? m_volumes.recordA()
                             : inUse == QLatin1String("B") ? m_volumes.recordB()
                                                          : QString();
    QCOMPARE(currentRecordPath(), expected);
}

QTEST_MAIN(tst_KtLocalSetRecPath)
#include "tst_ktlocalsetrecpath.moc"
