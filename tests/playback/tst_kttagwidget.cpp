// The tag name dialog: what it shows, the 20-character limit on the name,
// and how saving and cancelling end the dialog around it.
#include "playback/kttagwidget.h"
#include "widgets/dialog_base.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class tst_KTTagWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheTag();
    void nameIsLimited_data();
    void nameIsLimited();
    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();
    void titleBarCloseCancels();

private:
    static QPushButton *button(KTTagWidget &tag, const QString &text);
};

QPushButton *tst_KTTagWidget::button(KTTagWidget &tag, const QString &text)
{
    for (QPushButton *candidate : tag.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void tst_KTTagWidget::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
}

void tst_KTTagWidget::showsTheTag()
{
    KTTagWidget tag;
    tag.setTagInfo(QStringLiteral("IP_CH3"), QStringLiteral("2024/02/13 08:09:10"), QStringLiteral("Tag"));
    QCOMPARE(tag.findChild<QLabel *>(QStringLiteral("lab_ChaName"))->text(), QStringLiteral("IP_CH3"));
    QCOMPARE(tag.findChild<QLabel *>(QStringLiteral("lab_Time"))->text(), QStringLiteral("2024/02/13 08:09:10"));
    QCOMPARE(tag.tagName(), QStringLiteral("Tag"));
    QCOMPARE(tag.size(), QSize(400, 300));
    // Both buttons take the table-button look of the style sheet.
    QCOMPARE(button(tag, QStringLiteral("Save"))->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(button(tag, QStringLiteral("Cancel"))->objectName(), QStringLiteral("tablebtn"));
}

void tst_KTTagWidget::nameIsLimited_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");

    const QString twentyFive = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    QTest::newRow("25 pasted characters keep the first 20") << true << twentyFive << twentyFive.left(20);
    QTest::newRow("25 given characters keep the first 20") << false << twentyFive << twentyFive.left(20);
    QTest::newRow("20 characters stay") << true << twentyFive.left(20) << twentyFive.left(20);
}

void tst_KTTagWidget::nameIsLimited()
{
    QFETCH(bool, paste);
    QFETCH(QString, name);
    QFETCH(QString, kept);

    KTTagWidget tag;
    if (paste) {
        QLineEdit *edit = tag.findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"));
        edit->clear();
        edit->insert(name);
    } else {
        tag.setTagInfo(QStringLiteral("CH1"), QString(), name);
    }
    QCOMPARE(tag.tagName(), kept);
}

void tst_KTTagWidget::buttonsEndTheDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<int>("result"); // -2: the dialog stays open

    QTest::newRow("save with a name") << "Door" << "Save" << 0;
    QTest::newRow("a name of spaces is saved") << "   " << "Save" << 0;
    QTest::newRow("save without a name stays open") << "" << "Save" << -2;
    QTest::newRow("cancel") << "Door" << "Cancel" << -1;
}

void tst_KTTagWidget::buttonsEndTheDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, buttonText);
    QFETCH(int, result);

    KTTagWidget tag;
    tag.setTagInfo(QStringLiteral("CH1"), QString(), name);
    QSignalSpy done(&tag, &KTTagWidget::doneRequest);
    button(tag, buttonText)->click();
    if (result == -2) {
        QCOMPARE(done.count(), 0);
        return;
    }
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), result);
    QCOMPARE(done.at(0).at(1).value<QObject *>(), nullptr);

    // Run in its dialog, the same click ends it with the same code.
    auto *content = new KTTagWidget;
    content->setTagInfo(QStringLiteral("CH1"), QString(), name);
    Dialog_Base dialog(content, QStringLiteral("Add Tag"));
    QTimer::singleShot(0, content, [&] { button(*content, buttonText)->click(); });
    QCOMPARE(dialog.exec(), result);
}

void tst_KTTagWidget::titleBarCloseCancels()
{
    auto *content = new KTTagWidget;
    Dialog_Base dialog(content, QStringLiteral("Add Tag"));
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    QCOMPARE(dialog.exec(), -1);
}

QTEST_MAIN(tst_KTTagWidget)
#include "tst_kttagwidget.moc"
