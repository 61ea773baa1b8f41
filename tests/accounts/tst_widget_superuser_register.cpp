#include "accounts/widget_register_wizard.h"
#include "accounts/widget_superuser_register.h"

#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

QWidget *page(Widget_SuperUser_register *content, int index)
{
    return content->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->widget(index);
}

int currentPage(Widget_SuperUser_register *content)
{
    return content->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex();
}

// Types the text key by key; a character outside ASCII arrives as the text
// of its key event, as an input method delivers it.
void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Whether a dot of that colour covers a pixel next to (x, y).
bool dotAt(const QImage &image, int x, qreal y, const QColor &colour)
{
    const int row = qRound(y);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint pixel(x + dx, row + dy);
            if (image.valid(pixel) && QColor(image.pixel(pixel)) == colour)
                return true;
        }
    }
    return false;
}

QColor iconColour(const QImage &image, const QRect &icon)
{
    // Above the centre of the 44 x 32 icon: inside its disc, clear of its mark.
    return QColor(image.pixel(icon.x() + 22, icon.y() + 7));
}

} // namespace

class tst_Widget_SuperUser_register : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void passwordStep_data();
    void passwordStep();
    void questionChoosersOfferFiveQuestionsEach();
    void stripLayout_data();
    void stripLayout();
    void stripColours_data();
    void stripColours();
    void stripGrab_data();
    void stripGrab();
};

void tst_Widget_SuperUser_register::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(961).isEmpty());
}

void tst_Widget_SuperUser_register::cleanup()
{
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_006"), QString(), false, true);
}

void tst_Widget_SuperUser_register::passwordStep_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("tip");

    QTest::newRow("matching password of 8 characters") << "Admin123" << "Admin123" << false << true << -1;
    QTest::newRow("auto login ticked") << "Secret-Pass-9" << "Secret-Pass-9" << true << true << -1;
    QTest::newRow("7 characters are too few") << "Admin12" << "Admin12" << false << false << 1323;
    QTest::newRow("empty password") << "" << "" << false << false << 1323;
    QTest::newRow("confirmation differs") << "Admin123" << "Admin124" << false << false << 934;
    QTest::newRow("confirmation differs in case") << "Admin123" << "admin123" << false << false << 934;
    QTest::newRow("confirmation empty") << "Admin123" << "" << false << false << 934;
    // Eleven characters of three bytes each: too long to keep, so never stored
    // as an empty password.
    const QString wide = QString(11, QChar(0x20AC));
    QTest::newRow("over 32 bytes of UTF-8") << wide << wide << false << false << 599;
}

void tst_Widget_SuperUser_register::passwordStep()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, autoLogin);
    QFETCH(bool, accepted);
    QFETCH(int, tip);

    Widget_SuperUser_register content;
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    QWidget *passwordPage = page(&content, 0);
    typeText(passwordPage->findChild<QLineEdit *>(QStringLiteral("m_pEdtPwd")), password);
    typeText(passwordPage->findChild<QLineEdit *>(QStringLiteral("m_pEdtPwdConfirm")), confirmation);
    passwordPage->findChild<QCheckBox *>(QStringLiteral("m_pChkLoginLater"))->setChecked(autoLogin);
    auto *next = passwordPage->findChild<QPushButton *>(QStringLiteral("tablebtn"));
    QCOMPARE(next->text(), LanguageTable::text(946));
    next->click();

    // The password alone never ends the registration: the questions follow.
    QCOMPARE(done.count(), 0);
    if (accepted) {
        QCOMPARE(currentPage(&content), 1);
        QCOMPARE(content.passwordLength(), password.size());
        QCOMPARE(decryptPasswordText(content.scrambledPassword()), password);
        QVERIFY(content.scrambledPassword() != password);
        QCOMPARE(content.autoLoginChecked(), autoLogin);
    } else {
        QCOMPARE(currentPage(&content), 0);
        // Without the notice service the notice shows in the page's tip.
        QCOMPARE(passwordPage->findChild<QLabel *>(QStringLiteral("LabelRedTip"))->text(), LanguageTable::text(tip));
        QVERIFY(content.scrambledPassword().isEmpty());
        QCOMPARE(content.passwordLength(), 0);
    }
}

void tst_Widget_SuperUser_register::questionChoosersOfferFiveQuestionsEach()
{
    Widget_SuperUser_register content;
    const struct {
        const char *name;
        int first;
    } choosers[] = {{"m_pComQ1", 0}, {"m_pComQ2", 5}};
    for (const auto &chooser : choosers) {
        auto *box = content.findChild<QComboBox *>(QLatin1String(chooser.name));
        QVERIFY(box);
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->currentIndex(), 0);
        for (int row = 0; row < box->count(); ++row) {
            QCOMPARE(box->itemData(row, Qt::UserRole).toInt(), chooser.first + row);
            QCOMPARE(box->itemText(row), LanguageTable::text(954 + chooser.first + row));
        }
    }
}

void tst_Widget_SuperUser_register::stripLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("icon1");
    QTest::addColumn<QRect>("icon2");
    QTest::addColumn<qreal>("dotY");
    QTest::addColumn<int>("outerCount");
    QTest::addColumn<int>("middleCount");
    QTest::addColumn<int>("middleFirst");
    QTest::addColumn<int>("trailingFirst");

    QTest::newRow("640 x 100, the registration's strip")
        << QSize(640, 100) << QRect(140, 28, 44, 32) << QRect(460, 28, 44, 32) << 44.0 << 23 << 45 << 188 << 508;
    QTest::newRow("800 x 120, a wider strip")
        << QSize(800, 120) << QRect(175, 33, 44, 32) << QRect(575, 33, 44, 32) << 52.8 << 30 << 58 << 223 << 623;
}

void tst_Widget_SuperUser_register::stripLayout()
{
    QFETCH(QSize, size);
    QFETCH(QRect, icon1);
    QFETCH(QRect, icon2);
    QFETCH(qreal, dotY);
    QFETCH(int, outerCount);
    QFETCH(int, middleCount);
    QFETCH(int, middleFirst);
    QFETCH(int, trailingFirst);

    const Widget_Register_Wizard::Layout layout = Widget_Register_Wizard::layoutFor(size.width(), size.height());
    QCOMPARE(layout.icon1, icon1);
    QCOMPARE(layout.icon2, icon2);
    QCOMPARE(layout.dotY, dotY);
    QCOMPARE(layout.leadingDots.size(), outerCount);
    QCOMPARE(layout.middleDots.size(), middleCount);
    QCOMPARE(layout.trailingDots.size(), outerCount);
    QCOMPARE(layout.leadingDots.first(), 4);
    QCOMPARE(layout.middleDots.first(), middleFirst);
    QCOMPARE(layout.trailingDots.first(), trailingFirst);
    for (const QVector<int> *dots : {&layout.leadingDots, &layout.middleDots, &layout.trailingDots}) {
        for (int i = 1; i < dots->size(); ++i)
            QCOMPARE(dots->at(i) - dots->at(i - 1), 6);
    }
    QCOMPARE(layout.label1, QRect(0, size.height() * 60 / 100, size.width() / 2, size.height() * 40 / 100));
    QCOMPARE(layout.label2.left(), size.width() / 2 + 1);
}

void tst_Widget_SuperUser_register::stripColours_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("label1");
    QTest::addColumn<QColor>("label2Pending");

    const QColor green(0, 180, 80);
    const QColor wine(152, 27, 47);
    QTest::newRow("BRAND_166") << "BRAND_166" << green << QColor(211, 229, 218) << green << QColor(122, 153, 135);
    QTest::newRow("BRAND_281") << "BRAND_281" << green << QColor(211, 229, 218) << green << QColor(122, 153, 135);
    QTest::newRow("BRAND_200: grey strip, default labels")
        << "BRAND_200" << green << QColor(129, 130, 132) << QColor(59, 146, 201) << QColor(159, 195, 214);
    QTest::newRow("BRAND_214") << "BRAND_214" << wine << QColor(0xf6, 0xf4, 0xf4) << wine << wine;
    QTest::newRow("BRAND_003: default strip, black labels")
        << "BRAND_003" << QColor(94, 165, 210) << QColor(213, 230, 239) << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("any other brand") << "BRAND_006" << QColor(94, 165, 210) << QColor(213, 230, 239)
                                     << QColor(59, 146, 201) << QColor(159, 195, 214);
}

void tst_Widget_SuperUser_register::stripColours()
{
    QFETCH(QString, brand);
    QFETCH(QColor, pen);
    QFETCH(QColor, background);
    QFETCH(QColor, label1);
    QFETCH(QColor, label2Pending);

    LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    const Widget_Register_Wizard::Colours colours = Widget_Register_Wizard::brandColours();
    QCOMPARE(colours.pen, pen);
    QCOMPARE(colours.background, background);
    QCOMPARE(colours.label1, label1);
    QCOMPARE(colours.label2Pending, label2Pending);
}

void tst_Widget_SuperUser_register::stripGrab_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("step 0: the password") << 0;
    QTest::newRow("step 1: the questions") << 1;
}

void tst_Widget_SuperUser_register::stripGrab()
{
    QFETCH(int, step);

    Widget_Register_Wizard strip;
    strip.resize(640, 100);
    strip.setStep(step);
    const QImage shot = strip.grab().toImage();
    QCOMPARE(shot.size(), QSize(640, 100));

    const Widget_Register_Wizard::Colours colours = Widget_Register_Wizard::brandColours();
    const QColor pending = Widget_Register_Wizard::pendingDotColour();
    const Widget_Register_Wizard::Layout layout = Widget_Register_Wizard::layoutFor(640, 100);
    QCOMPARE(QColor(shot.pixel(2, 2)), colours.background);

    const QColor middle = step == 1 ? colours.pen : pending;
    const struct {
        const QVector<int> *dots;
        QColor colour;
    } segments[] = {{&layout.leadingDots, colours.pen}, {&layout.middleDots, middle}, {&layout.trailingDots, pending}};
    for (const auto &segment : segments) {
        for (int x : *segment.dots) {
            QVERIFY2(dotAt(shot, x, layout.dotY, segment.colour), qPrintable(QStringLiteral("dot at x %1").arg(x)));
            // Between two dots the strip shows through.
            if (x + 3 < shot.width())
                QCOMPARE(QColor(shot.pixel(x + 3, qRound(layout.dotY))), colours.background);
        }
    }

    // The step's icon is filled; a step not reached yet is a hollow ring.
    const QColor filled(0x3b, 0x92, 0xc9);
    QCOMPARE(iconColour(shot, layout.icon1), filled);
    QCOMPARE(iconColour(shot, layout.icon2), step == 1 ? filled : QColor(Qt::white));
}

QTEST_MAIN(tst_Widget_SuperUser_register)
#include "tst_widget_superuser_register.moc"
