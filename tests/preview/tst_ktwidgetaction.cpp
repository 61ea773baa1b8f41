#include "support/colourcontrast.h"
#include "widgets/video/ktwidgetaction.h"
#include "widgets/video/ktwidgetactionwidget.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The icon-and-text entries of the video windows' menus.
class tst_KTWidgetAction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsToMenuRow_data();
    void fitsToMenuRow();
    void iconAndText();
    void hoverLightsRow();
    void iconClickTriggersOnce();
    void rowBelongsToAction();

private:
    static QColor background(QWidget *row);
    static QColor textColour(KTWidgetActionWidget *row);
};

void tst_KTWidgetAction::initTestCase()
{
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
}

QColor tst_KTWidgetAction::textColour(KTWidgetActionWidget *row)
{
    // The label's pixel that differs most from the row's background: the
    // colour its text is drawn in.
    const QColor base = background(row);
    const QImage image = row->grab(row->textLabel()->geometry()).toImage();
    QColor text = base;
    int most = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = qAbs(c.red() - base.red()) + qAbs(c.green() - base.green()) + qAbs(c.blue() - base.blue());
            if (d > most) {
                most = d;
                text = c;
            }
        }
    }
    return text;
}

QColor tst_KTWidgetAction::background(QWidget *row)
{
    // Between the icon button and the label: the row's own background.
    const QImage image = row->grab().toImage();
    return image.pixelColor(row->findChild<QPushButton *>()->width() + 6, row->height() / 2);
}

void tst_KTWidgetAction::fitsToMenuRow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QSize>("label");

    QTest::newRow("menu entry 240 x 40") << QSize(240, 40) << QSize(40, 40) << QSize(200, 40);
    QTest::newRow("lower row 300 x 30") << QSize(300, 30) << QSize(30, 30) << QSize(270, 30);
}

void tst_KTWidgetAction::fitsToMenuRow()
{
    QFETCH(QSize, size);
    QFETCH(QSize, button);
    QFETCH(QSize, label);

    KTWidgetAction action;
    action.fitToWidget(size);
    KTWidgetActionWidget *row = action.rowWidget();
    QCOMPARE(row->iconButton()->size(), button);
    QCOMPARE(row->iconButton()->iconSize(), button);
    QCOMPARE(row->textLabel()->size(), label);
}

void tst_KTWidgetAction::iconAndText()
{
    KTWidgetAction action;
    KTWidgetActionWidget *row = action.rowWidget();
    QCOMPARE(row->objectName(), QStringLiteral("KTWidgetActionWidget"));
    QCOMPARE(row->size(), QSize(240, 40));
    QVERIFY(row->iconButton()->text().isEmpty());
    QVERIFY(row->textLabel()->text().isEmpty());
    action.setText(QStringLiteral("Stop"));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    action.setIcon(QIcon(picture));
    QCOMPARE(row->textLabel()->text(), QStringLiteral("Stop"));
    QVERIFY(!row->iconButton()->icon().isNull());
}

void tst_KTWidgetAction::hoverLightsRow()
{
    KTWidgetAction action;
    action.fitToWidget(QSize(240, 40));
    action.setText(QStringLiteral("Full screen"));
    KTWidgetActionWidget *row = action.rowWidget();
    row->show();
    QVERIFY(QTest::qWaitForWindowExposed(row));
    QCOMPARE(row->property("hover").toBool(), false);
    const QColor rest = background(row);
    QVERIFY2(contrastRatio(textColour(row), rest) >= 4.5, qPrintable(rest.name() + QLatin1Char('/') + textColour(row).name()));

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    QCOMPARE(row->property("hover").toBool(), true);
    const QColor lit = background(row);
    QVERIFY(lit != rest);
    QVERIFY2(contrastRatio(textColour(row), lit) >= 4.5, qPrintable(lit.name() + QLatin1Char('/') + textColour(row).name()));

    // A second enter without a leave changes nothing.
    QApplication::sendEvent(row, &enter);
    QCOMPARE(row->property("hover").toBool(), true);
    QCOMPARE(background(row), lit);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    QCOMPARE(row->property("hover").toBool(), false);
    QCOMPARE(background(row), rest);

    // A disabled entry reads as disabled, and still reads.
    action.setEnabled(false);
    QVERIFY(!row->isEnabled());
    const double disabled = contrastRatio(textColour(row), background(row));
    QVERIFY2(disabled >= 2.0 && disabled < contrastRatio(QColor(QStringLiteral("#e6ecef")), background(row)),
             qPrintable(QString::number(disabled)));
}

void tst_KTWidgetAction::iconClickTriggersOnce()
{
    KTWidgetAction action;
    QSignalSpy triggered(&action, &QAction::triggered);
    QTest::mouseClick(action.rowWidget()->iconButton(), Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
}

void tst_KTWidgetAction::rowBelongsToAction()
{
    QMenu menu;
    auto *action = new KTWidgetAction(&menu);
    menu.addAction(action);
    QPointer<KTWidgetActionWidget> row = action->rowWidget();
    QSignalSpy triggered(action, &QAction::triggered);
    action->setEnabled(false);
    QVERIFY(!action->isEnabled());
    delete action;
    QVERIFY(row.isNull());
    QCOMPARE(triggered.count(), 0);
}

QTEST_MAIN(tst_KTWidgetAction)
#include "tst_ktwidgetaction.moc"
