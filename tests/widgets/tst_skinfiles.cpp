/*
 * Checks the skin's pictures and its style sheet as the program's resources hold them. Each
 * picture is loaded through the path skinSvgPath() gives for its name, and its declared size is
 * compared where the row states one. The style sheet is scanned character by character for rules
 * that are nested, closed twice or left open, with comments skipped.
 */
#include "core/skinresource.h"

#include <QFile>
#include <QSvgRenderer>
#include <QtTest>

// The skin's own pictures that the shared widgets load, at the sizes the
// widgets expect: sprites hold their states side by side.
class tst_SkinFiles : public QObject
{
    Q_OBJECT

private slots:
    void svgSize_data();
    void svgSize();
    void styleSheetRulesClosed();
};

void tst_SkinFiles::svgSize_data()
{
    QTest::addColumn<QString>("name");
    // A default QSize() is invalid, and such a row only asks that the picture loads.
    QTest::addColumn<QSize>("size");

    // The width is the number of states times the width of one: 4 * 16 = 64. The other sprites
    // follow the same sum, 4 * 20 = 80 and 4 * 32 = 128.
    QTest::newRow("maximise sprite, four 16-pixel states") << "home/Header/max" << QSize(64, 16);
    QTest::newRow("restore sprite, four 16-pixel states") << "home/Header/restore" << QSize(64, 16);
    QTest::newRow("channel edit sprite, four 20-pixel states") << "Equipmentmanagement/Edit" << QSize(80, 20);
    QTest::newRow("toast success icon") << "common/CustomDialog/success" << QSize(48, 48);
    QTest::newRow("toast failure icon") << "common/CustomDialog/failed" << QSize(48, 48);
    QTest::newRow("dialog close button") << "common/CustomDialog/dialog-closebutton" << QSize();
    QTest::newRow("dialog information icon") << "common/CustomDialog/info" << QSize();
    QTest::newRow("alarm dialog icon") << "common/CustomDialog/urgentAlarm" << QSize();
    QTest::newRow("size menu arrow") << "login/DownInput" << QSize();
    QTest::newRow("check mark") << "common/checkbox_check" << QSize();
    QTest::newRow("partial check mark") << "common/checkbox_partial" << QSize();
    QTest::newRow("calendar previous arrow") << "playback/left" << QSize(20, 20);
    QTest::newRow("calendar next arrow") << "playback/right" << QSize(20, 20);
    QTest::newRow("period drop-down") << "common/datetime-drop-down" << QSize(16, 16);
    QTest::newRow("search action") << "playback/SearchInput" << QSize(16, 16);
    QTest::newRow("picture switch off") << "common/switch_off" << QSize(40, 20);
    QTest::newRow("picture switch on") << "common/switch_on" << QSize(40, 20);
    QTest::newRow("volume sprite, four 32-pixel states") << "playback/Controlbar_volume" << QSize(128, 32);
    QTest::newRow("mute sprite, four 32-pixel states") << "playback/Controlbar_mute" << QSize(128, 32);
    QTest::newRow("sound on") << "preview/soundOn" << QSize(20, 20);
    QTest::newRow("sound off") << "preview/soundOff" << QSize(20, 20);
    QTest::newRow("light on") << "preview/Light_on" << QSize(20, 20);
    QTest::newRow("light off") << "preview/Light_off" << QSize(20, 20);
    QTest::newRow("siren on") << "preview/Buzzer_on" << QSize(20, 20);
    QTest::newRow("siren off") << "preview/Buzzer_off" << QSize(20, 20);
    QTest::newRow("hue") << "preview/Chroma" << QSize(24, 24);
    QTest::newRow("brightness") << "preview/Brightness" << QSize(24, 24);
    QTest::newRow("contrast") << "preview/contrast" << QSize(24, 24);
    QTest::newRow("saturation") << "preview/saturation" << QSize(24, 24);
    QTest::newRow("clear button of a line edit") << "faceID/close" << QSize(16, 16);
    QTest::newRow("password shown") << "login/Visible" << QSize();
    QTest::newRow("password hidden") << "login/Invisible" << QSize();
}

void tst_SkinFiles::svgSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QSvgRenderer renderer(skinSvgPath(name));
    // A missing file and a broken one both end here, so the message names the path that was tried.
    QVERIFY2(renderer.isValid(), qPrintable(skinSvgPath(name)));
    // The default size is the one the picture itself declares, independent of any drawing.
    if (size.isValid())
        QCOMPARE(renderer.defaultSize(), size);
}

// An unclosed rule swallows every rule after it without a word from Qt.
void tst_SkinFiles::styleSheetRulesClosed()
{
    QFile file(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Stays 0 or 1, since the rules in this sheet do not nest. It lives outside the loops, like
    // the comment flag, because rules and comments run over several lines.
    int depth = 0;
    bool inComment = false;
    for (int i = 0; i < lines.size(); ++i) {
        for (int c = 0; c < lines.at(i).size(); ++c) {
            const QStringRef rest = lines.at(i).midRef(c);
            // Braces inside a comment are not counted; until the closing mark nothing else is
            // looked at.
            if (inComment) {
                if (rest.startsWith(QLatin1String("*/"))) {
                    inComment = false;
                    ++c;
                }
                continue;
            }
            if (rest.startsWith(QLatin1String("/*"))) {
                inComment = true;
                ++c;
            } else if (rest.startsWith(QLatin1Char('{'))) {
                // The count changes inside the check, which evaluates its condition once. A rule
                // left open shows up here, at the next opening brace: depth becomes 2 and the
                // message gives that line, unless a section heading comes first.
                QVERIFY2(++depth == 1, qPrintable(QStringLiteral("rule opened inside a rule, line %1").arg(i + 1)));
            } else if (rest.startsWith(QLatin1Char('}'))) {
                QVERIFY2(--depth == 0, qPrintable(QStringLiteral("closing a rule never opened, line %1").arg(i + 1)));
            }
        }
        // A section heading is never inside a rule.
        if (lines.at(i).startsWith(QLatin1String("/* ==")))
            QVERIFY2(depth == 0, qPrintable(QStringLiteral("section heading inside a rule, line %1").arg(i + 1)));
    }
    // The last rule has no brace or heading after it to reveal that it is open, so the depth is
    // checked once more at the end.
    QCOMPARE(depth, 0);
    // A comment that never ends hides the braces after it and could leave the depth at 0, so it
    // needs its own check.
    QVERIFY(!inComment);
}

QTEST_MAIN(tst_SkinFiles)
#include "tst_skinfiles.moc"
