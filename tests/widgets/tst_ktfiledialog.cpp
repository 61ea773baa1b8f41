#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class tst_KTFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void runsQtDialogWithItemDelegate();
    void result_data();
    void result();
    void filtersByFileMode_data();
    void filtersByFileMode();
    void secondExecShowsNothing();
    void choosePictureFiles_data();
    void choosePictureFiles();
};

void tst_KTFileDialog::runsQtDialogWithItemDelegate()
{
    KTFileDialog files;
    bool checked = false;
    QTimer::singleShot(0, &files, [&] {
        QFileDialog *dialog = files.dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto *delegate = qobject_cast<KtItemDelegate *>(dialog->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->parent(), dialog);
        checked = true;
        dialog->reject();
    });
    files.exec();
    QVERIFY(checked);
}

void tst_KTFileDialog::result_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted run fills the chosen file") << true;
    QTest::newRow("cancelled run leaves the out fields empty") << false;
}

void tst_KTFileDialog::result()
{
    QFETCH(bool, accept);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    KTFileDialog files;
    files.fileMode = QFileDialog::ExistingFile;
    files.directory = folder.path();
    files.nameFilter = QStringLiteral("CSV (*.csv)");
    QTimer::singleShot(0, &files, [&] {
        if (accept) {
            files.dialog()->selectFile(path);
            static_cast<QDialog *>(files.dialog())->accept();
        } else {
            files.dialog()->reject();
        }
    });
    files.exec();
    if (accept) {
        QCOMPARE(files.selectedFile, path);
        QCOMPARE(files.selectedFiles, QStringList{path});
        QCOMPARE(files.selectedNameFilter, QStringLiteral("CSV (*.csv)"));
    } else {
        QVERIFY(files.selectedFile.isEmpty());
        QVERIFY(files.selectedFiles.isEmpty());
    }
}

void tst_KTFileDialog::filtersByFileMode_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("applied");
    QTest::newRow("file mode takes the single filter") << int(QFileDialog::ExistingFile) << QStringList() << true;
    QTest::newRow("file mode takes the filter list")
        << int(QFileDialog::ExistingFiles) << QStringList{QStringLiteral("Pictures (*.jpg)"), QStringLiteral("All (*)")}
        << true;
    QTest::newRow("folder mode takes no filter") << int(QFileDialog::Directory) << QStringList() << false;
}

void tst_KTFileDialog::filtersByFileMode()
{
    QFETCH(int, fileMode);
    QFETCH(QStringList, filters);
    QFETCH(bool, applied);

    KTFileDialog files;
    files.fileMode = fileMode;
    files.nameFilter = QStringLiteral("Records (*.dav)");
    files.nameFilters = filters;
    QStringList shown;
    QTimer::singleShot(0, &files, [&] {
        shown = files.dialog()->nameFilters();
        files.dialog()->reject();
    });
    files.exec();
    const QStringList expected = filters.isEmpty() ? QStringList{files.nameFilter} : filters;
    QCOMPARE(shown == expected, applied);
}

void tst_KTFileDialog::secondExecShowsNothing()
{
    KTFileDialog files;
    int shown = 0;
    QTimer::singleShot(0, &files, [&] {
        ++shown;
        files.dialog()->reject();
    });
    files.exec();
    QFileDialog *first = files.dialog();
    files.exec(); // returns at once: no timer ends it
    QCOMPARE(shown, 1);
    QCOMPARE(files.dialog(), first);
}

void tst_KTFileDialog::choosePictureFiles_data()
{
    QTest::addColumn<bool>("several");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("chosen");
    QTest::newRow("several pictures") << true << int(QFileDialog::ExistingFiles) << QStringList{"/a.jpg", "/b.png"};
    QTest::newRow("one picture") << false << int(QFileDialog::ExistingFile) << QStringList{"/a.jpeg"};
    QTest::newRow("cancelled") << true << int(QFileDialog::ExistingFiles) << QStringList();
}

void tst_KTFileDialog::choosePictureFiles()
{
    QFETCH(bool, several);
    QFETCH(int, mode);
    QFETCH(QStringList, chosen);
    int asked = 0;
    const QStringList answer = ::choosePictureFiles(
        [&](KTFileDialog &dialog) {
            ++asked;
            QCOMPARE(dialog.fileMode, mode);
            QCOMPARE(dialog.nameFilter, QStringLiteral("*.jpg *.jpeg *.png "));
            QCOMPARE(dialog.directory, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
            dialog.selectedFiles = chosen;
        },
        several);
    QCOMPARE(asked, 1);
    QCOMPARE(answer, chosen);
}

QTEST_MAIN(tst_KTFileDialog)
#include "tst_ktfiledialog.moc"
