// The P2P id's QR code: a grab of the widget decodes (zbarimg) to the id,
// a longer id gets a larger symbol in the same area, and a new text replaces
// the symbol.
#include "devices/qbarcode.h"
#include "devices/widget_qbarcode.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_QBarcode : public QObject
{
    Q_OBJECT

private slots:
    void grabDecodes_data();
    void grabDecodes();
    void longerIdGivesLargerSymbol();
    void emptyIdPaintsWithoutCrash();
};

void tst_QBarcode::grabDecodes_data()
{
    QTest::addColumn<QString>("p2pId");
    QTest::newRow("short id") << "ZXA12345678";
    QTest::newRow("mixed case kept") << "AbCdEfGh12345678xyZ";
    QTest::newRow("long id") << "ZYAA0123456789abcdefghijklmnopqrstuvwxyz";
}

void tst_QBarcode::grabDecodes()
{
    QFETCH(QString, p2pId);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg is not installed (package zbar-tools)");
    Widget_QBarcode form;
    form.setP2PId(QStringLiteral("first text, freed by the next"));
    form.setP2PId(p2pId);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.m_pP2PShowEdit->text(), p2pId);
    QVERIFY(form.m_pP2PShowEdit->isReadOnly());
    QBarcode *code = form.m_pQBarcode;
    const QImage symbol = code->grab(code->codeArea()).toImage();
    QCOMPARE(symbol.size(), QSize(90, 90));
    // The symbol fills its area with no quiet zone: the reader gets one
    // around an enlarged copy.
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(QRect(20, 20, 360, 360), symbol);
    painter.end();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    QVERIFY(page.save(file));
    QProcess reader;
    reader.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    QVERIFY(reader.waitForFinished(20000));
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), p2pId);
}

void tst_QBarcode::longerIdGivesLargerSymbol()
{
    QBarcode code;
    code.setText(QStringLiteral("ZXA12345"));
    const int small = code.symbolWidth();
    QCOMPARE(small, 25); // version 2 holds it
    QCOMPARE(code.sizeHint(), QSize(4 * small, 4 * small));
    QCOMPARE(code.minimumSizeHint(), QSize(small, small));
    code.setText(QString(60, QLatin1Char('a')));
    QVERIFY(code.symbolWidth() > small);
}

void tst_QBarcode::emptyIdPaintsWithoutCrash()
{
    QBarcode code;
    QCOMPARE(code.sizeHint(), QSize(50, 50));
    code.setText(QString());
    code.resize(120, 120);
    const QImage image = code.grab().toImage();
    QVERIFY(!image.isNull());
}

QTEST_MAIN(tst_QBarcode)
#include "tst_qbarcode.moc"
