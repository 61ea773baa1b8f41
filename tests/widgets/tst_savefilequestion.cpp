/*
 * Runs SaveFileQuestion against a real file in a temporary directory, with a lambda standing in
 * for the save dialog. Each data row sets the extension, the title and the operator's answer, and
 * a queued timer gives that answer while choose() waits on its modal dialog. The returned path is
 * compared first, then the title and the label texts copied from the dialog.
 */
#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/savefilequestion.h"
#include "widgets/dialogs/widget_confirmbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The question an export asks before its fixed extension makes it replace a
// file the save dialog never showed, as the operator sees it.
class tst_SaveFileQuestion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asksBeforeReplacingAnotherFile_data();
    void asksBeforeReplacingAnotherFile();
};

void tst_SaveFileQuestion::initTestCase()
{
    // The question is compared with English text further down, so the table has to be loaded
    // first. A failed check here makes QTest skip the data rows.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(LanguageTable::count() > 1959);
}

void tst_SaveFileQuestion::asksBeforeReplacingAnotherFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer"); // yes, cancel; none: no question to ask
    QTest::addColumn<bool>("replaced");

    QTest::newRow("workbook replaced") << ".xlsx" << "Export" << "yes" << true;
    QTest::newRow("log kept") << ".txt" << "DownLoad Log" << "cancel" << false;
    QTest::newRow("without a question the file is kept") << ".xlsx" << "Export" << "none" << false;
}

void tst_SaveFileQuestion::asksBeforeReplacingAnotherFile()
{
    QFETCH(QString, extension);
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("report") + extension);
    QFile file(existing);
    // Opening for writing creates the empty file, which is what gives choose() something to
    // collide with.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The dialog confirmed "report.2024<ext>"; the file written is "report<ext>".
    SaveFileQuestion question(extension, title);
    question.setChooser([&] { return dir.filePath(QStringLiteral("report.2024") + extension); });
    if (answer == QLatin1String("none"))
        question.setQuestion(nullptr);

    QString shownTitle;
    QStringList shownTexts;
    QObject answering; // ends the answer with this row when no dialog comes
    // Has to be queued before choose(), which does not return while its dialog is open; the
    // dialog's event loop then runs the lambda. The lambda holds references to locals, so it must
    // not outlive this row.
    QTimer::singleShot(0, &answering, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownTitle = dialog->windowTitle();
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            shownTexts << label->text();
        auto *box = qobject_cast<Widget_ConfirmBox *>(dialog->content());
        if (answer == QLatin1String("yes"))
            box->yesRequest();
        else
            box->cancelRequest();
    });
    const QString path = question.choose();

    // An empty path is the refusal, both after cancel and when no question is set.
    QCOMPARE(path, replaced ? existing : QString());
    if (answer == QLatin1String("none")) {
        QVERIFY(shownTitle.isEmpty());
        return;
    }
    QCOMPARE(shownTitle, title);
    const QString asked = QDir::toNativeSeparators(existing) + QStringLiteral(" already exists. Replace it?");
    // One label has to match the whole sentence; a failure prints the label texts joined by bars.
    QVERIFY2(shownTexts.contains(asked), qPrintable(shownTexts.join(QLatin1Char('|'))));
}

QTEST_MAIN(tst_SaveFileQuestion)
#include "tst_savefilequestion.moc"
