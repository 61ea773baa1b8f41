#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/inputs/ktfilecombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Answers the next file dialog: records the folder it opened at and chooses
// path, or cancels when path is empty.
class DialogAnswer : public QObject
{
    Q_OBJECT
public:
    explicit DialogAnswer(const QString &path)
        : m_path(path)
    {
        QTimer::singleShot(0, this, &DialogAnswer::answer);
    }

    QString openedAt;
    int fileMode = -1;
    bool seen = false;

private:
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, this, &DialogAnswer::answer);
            return;
        }
        seen = true;
        openedAt = dialog->directory().absolutePath();
        fileMode = dialog->fileMode();
        if (m_path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(m_path);
        static_cast<QDialog *>(dialog)->accept();
    }

    QString m_path;
};

class tst_KtFileComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rightClickDoesNothing();
    void chosenFileBecomesFirstItem();
    void sameFileTwiceKeepsBoth();
    void chosenFolderIsWhereNextDialogOpens();
    void cancelChangesNothing();
    void setPathAddsNoItem();

private:
    QString makeFile(const QString &name);
    QTemporaryDir m_dir;
};

void tst_KtFileComboBox::init()
{
    QVERIFY(m_dir.isValid());
}

QString tst_KtFileComboBox::makeFile(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("RIFF");
    return path;
}

void tst_KtFileComboBox::rightClickDoesNothing()
{
    KtFileComboBox box;
    box.addItem(QStringLiteral("/a"));
    box.show();
    QSignalSpy chosen(&box, &KtFileComboBox::currentTextChanged);
    QTest::mouseClick(&box, Qt::RightButton);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!box.view()->isVisible());
    QCOMPARE(box.count(), 1);
    QCOMPARE(chosen.count(), 0);
}

void tst_KtFileComboBox::chosenFileBecomesFirstItem()
{
    const QString sub = m_dir.filePath(QStringLiteral("sounds"));
    QVERIFY(QDir().mkpath(sub));
    const QString file = QDir(sub).filePath(QStringLiteral("door.wav"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();

    KtFileComboBox box;
    box.setMode(QFileDialog::ExistingFile);
    box.setNameFilter(QStringLiteral("Audio File(*.wav)"));
    box.addItem(QStringLiteral("/old.wav"));
    box.setPath(sub);
    box.show();
    QSignalSpy chosen(&box, &KtFileComboBox::currentTextChanged);

    DialogAnswer answer(file);
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(answer.seen);
    QCOMPARE(answer.openedAt, QDir(sub).absolutePath());
    QCOMPARE(answer.fileMode, int(QFileDialog::ExistingFile));
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), file);
    QCOMPARE(box.itemText(1), QStringLiteral("/old.wav"));
    QCOMPARE(box.path(), QFileInfo(file).absolutePath());
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!box.view()->isVisible());
}

void tst_KtFileComboBox::sameFileTwiceKeepsBoth()
{
    const QString file = makeFile(QStringLiteral("bell.wav"));
    KtFileComboBox box;
    box.setMode(QFileDialog::ExistingFile);
    box.setPath(m_dir.path());
    box.show();
    {
        DialogAnswer answer(file);
        QTest::mouseClick(&box, Qt::LeftButton);
    }
    {
        DialogAnswer answer(file);
        QTest::mouseClick(&box, Qt::LeftButton);
    }
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.itemText(0), file);
    QCOMPARE(box.itemText(1), file);
    QCOMPARE(box.currentIndex(), 0);
}

void tst_KtFileComboBox::chosenFolderIsWhereNextDialogOpens()
{
    const QString folder = m_dir.filePath(QStringLiteral("records"));
    QVERIFY(QDir().mkpath(folder));
    KtFileComboBox box;
    box.setMode(QFileDialog::Directory);
    box.setOption(QFileDialog::ShowDirsOnly);
    box.setPath(m_dir.path());
    box.show();
    {
        DialogAnswer answer(folder);
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(answer.seen);
    }
    QCOMPARE(box.currentText(), folder);
    QCOMPARE(box.path(), folder);

    DialogAnswer next{QString()};
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(next.openedAt, QDir(folder).absolutePath());
}

void tst_KtFileComboBox::cancelChangesNothing()
{
    KtFileComboBox box;
    box.addItem(QStringLiteral("/one"));
    box.addItem(QStringLiteral("/two"));
    box.setCurrentIndex(1);
    box.setPath(m_dir.path());
    box.show();
    QSignalSpy chosen(&box, &KtFileComboBox::currentTextChanged);
    DialogAnswer answer{QString()};
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(answer.seen);
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(box.path(), m_dir.path());
    QCOMPARE(chosen.count(), 0);
}

void tst_KtFileComboBox::setPathAddsNoItem()
{
    KtFileComboBox box;
    QCOMPARE(box.path(), QStringLiteral("."));
    box.setPath(m_dir.path());
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.path(), m_dir.path());
}

QTEST_MAIN(tst_KtFileComboBox)
#include "tst_ktfilecombobox.moc"
