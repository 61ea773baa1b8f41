// The scene cross-count editor without a device: the text of a refused Set;
// the live frames paced to one in 200 ms, handed from the device layer's
// thread to the GUI thread, a frame that is no picture dropped, a pending
// frame of an editor that went dropped with it; the replies read by hand: a
// channel the device did not read, equal times, the Set body's other
// channels; no session sends nothing.
#include "ai/occupancy/ktsceneccountwidget.h"
#include "ai/occupancy/ktsceneccountwidget_form.h"
#include "core/languagetable.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include <memory>
#include <thread>

namespace SceneCCountEditorTest {

// Encodes a plain 64 x 48 picture in memory, as the bytes a live frame would carry. JPEG is lossy,
// so a decoded colour can differ slightly from the one given here.
QByteArray jpeg(const QColor &colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Builds the Range reply that fills the form's choices. Item order matters to the tests: "Person",
// 1 and "A->B" come first, and the first items are what a channel without values shows. Both
// channels get the same limits, and rule coordinates run up to 1000.
QJsonObject range()
{
    const QJsonObject limits{{"rule_line", QJsonObject{{"items", QJsonObject{{"x1", QJsonObject{{"max", 1000}}},
                                                                              {"y1", QJsonObject{{"max", 1000}}}}}}},
                             {"rule_rect", QJsonObject{{"items", QJsonObject{{"x1", QJsonObject{{"max", 1000}}},
                                                                              {"y1", QJsonObject{{"max", 1000}}}}}}},
                             {"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A"}}}}};
    const QJsonObject items{{"switch", QJsonObject{{"type", "bool"}}},
                            {"type", QJsonObject{{"items", QJsonArray{"Person", "Vehicle"}}}},
                            {"sensitivity", QJsonObject{{"items", QJsonArray{1, 2, 3}}}},
                            {"start_time", QJsonObject{{"type", "string"}}},
                            {"end_time", QJsonObject{{"type", "string"}}},
                            {"rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", limits}}}}}}}};
    return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", QJsonObject{{"CH1", QJsonObject{{"items", items}}},
                                                                                               {"CH2", QJsonObject{{"items", items}}}}}}}}}};
}

} // namespace SceneCCountEditorTest

// Drives real editor widgets by hand: replies go straight into HttpRespSlot and frames into
// onFrame, while notices and the frame clock are redirected to this object. Each slot makes its
// own page through editor() and then reads the controls, the stored values, the Set body or the
// painted picture.
class tst_KtSceneCCountWidgetEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slot of this name before all others, data functions included, so the
    // language table is loaded by the time failureText_data() looks up its texts.
    void initTestCase();
    void failureText_data();
    void failureText();
    void framesArePacedAndReachTheGuiThread();
    void repliesReadByHand();
    void warningStandsInThePicturesTopBand_data();
    void warningStandsInThePicturesTopBand();

private:
    std::unique_ptr<ktSceneCCountWidget> editor(int channel);
    // Notices in the order the editor raised them. Comparing the whole list also proves that no
    // extra notice came.
    QStringList m_notices;
    // Time in milliseconds as the editor sees it. It moves only when a test sets it, so the pacing
    // checks do not depend on how fast the machine is.
    qint64 m_now = 0;
};

void tst_KtSceneCCountWidgetEditor::initTestCase()
{
    // The environment must name the source root; with the variable unset the path would start at
    // /resources.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

// Returns a page owned by the caller, for a channel index counted from 0, so 1 is CH2. Its two
// callbacks capture this object, which outlives each page. Notices are cleared here but m_now is
// not, so a test that depends on time sets it itself.
std::unique_ptr<ktSceneCCountWidget> tst_KtSceneCCountWidgetEditor::editor(int channel)
{
    m_notices.clear();
    auto page = std::make_unique<ktSceneCCountWidget>(nullptr, channel);
    page->setNoticeSink([this](const QString &text) { m_notices << text; });
    page->setFrameClock([this] { return m_now; });
    return page;
}

void tst_KtSceneCCountWidgetEditor::failureText_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error list") << QJsonObject{{"result", "failed"}} << QString();
    QTest::newRow("empty error list") << QJsonObject{{"ch_error_code", QJsonArray{}}} << QString();
    // An entry that names no conflict still yields a text of its own, unlike a missing or empty
    // list, which yields an empty string.
    QTest::newRow("empty first entry") << QJsonObject{{"ch_error_code", QJsonArray{QJsonObject{}}}}
                                       << LanguageTable::text(1171);
    // Four names are replaced by table texts in the order received, and "FD", which has none,
    // passes through as it is. Only the first entry is read: the second one's "PID" adds nothing,
    // and the channel name does not appear either.
    QTest::newRow("every name") << QJsonObject{{"ch_error_code",
                                                QJsonArray{QJsonObject{{"chn_index", "CH1"},
                                                                       {"mutual_array", QJsonArray{"PD&VD", "PID", "LCD", "CC", "FD"}}},
                                                           QJsonObject{{"mutual_array", QJsonArray{"PID"}}}}}}
                                << LanguageTable::text(1645) + QStringList{LanguageTable::text(1563), LanguageTable::text(1567),
                                                                           LanguageTable::text(1566), LanguageTable::text(1583),
                                                                           QStringLiteral("FD")}
                                                                   .join(',');
}

void tst_KtSceneCCountWidgetEditor::failureText()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, text);
    QCOMPARE(ktSceneCCountWidget::buildSetFailureText(reply), text);
}

void tst_KtSceneCCountWidgetEditor::framesArePacedAndReachTheGuiThread()
{
    using namespace SceneCCountEditorTest;
    auto page = editor(0);
    page->show();
    // The first paint lays the picture out, grey.
    QTRY_VERIFY(!page->currentPicture().isNull());
    // Must follow the wait above, since before the first paint there is no picture to measure.
    const QSize size = page->currentPicture().size();
    QCOMPARE(page->currentPicture().toImage().pixelColor(10, 10), QColor(Qt::gray));
    // Captures page by reference, so each call reads the picture of that moment. It samples the
    // middle and must not be called once page is reset.
    auto colour = [&page, size] { return page->currentPicture().toImage().pixelColor(size.width() / 2, size.height() / 2); };
    // Allows for JPEG loss and scaling: each channel may be off by up to 23.
    auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
    };

    // From another thread: nothing changes there; the GUI thread shows it,
    // scaled to the picture.
    m_now = 1000;
    const QByteArray red = jpeg(Qt::red);
    std::thread library([&] { page->onFrame(reinterpret_cast<const uint8_t *>(red.constData()), red.size()); });
    // After the join onFrame has returned, yet this thread has not run its event loop since. The
    // picture must therefore still be grey, and red may appear only while the next wait handles
    // events.
    library.join();
    QCOMPARE(page->currentPicture().toImage().pixelColor(10, 10), QColor(Qt::gray));
    QTRY_VERIFY(near(colour(), Qt::red));
    // The frame is 64 x 48, so an unchanged size shows that it was scaled to the picture and not
    // the other way round.
    QCOMPARE(page->currentPicture().size(), size);

    // 150 ms later: dropped. 201 ms after the taken one: a frame that is no
    // picture uses the turn and shows nothing; the next one in time shows.
    m_now = 1150;
    const QByteArray blue = jpeg(Qt::blue);
    page->onFrame(reinterpret_cast<const uint8_t *>(blue.constData()), blue.size());
    m_now = 1201;
    const QByteArray junk("not a picture");
    page->onFrame(reinterpret_cast<const uint8_t *>(junk.constData()), junk.size());
    // 99 ms after the junk frame, so dropped. Had the junk not used the turn, the last taken frame
    // would be the one at 1000, and this blue would show.
    m_now = 1300;
    page->onFrame(reinterpret_cast<const uint8_t *>(blue.constData()), blue.size());
    // Delivers whatever is queued, so that a blue frame wrongly let through would be visible to
    // the next check.
    QCoreApplication::processEvents();
    QVERIFY(near(colour(), Qt::red));
    // 201 ms after the junk frame at 1201, so the turn is free again.
    m_now = 1402;
    page->onFrame(reinterpret_cast<const uint8_t *>(blue.constData()), blue.size());
    QTRY_VERIFY(near(colour(), Qt::blue));

    // A frame on its way to an editor that goes is dropped with it.
    m_now = 2000;
    // 598 ms after the last taken frame, so it is accepted. The event loop does not run before the
    // page goes, which leaves the frame still pending at that moment.
    page->onFrame(reinterpret_cast<const uint8_t *>(red.constData()), red.size());
    page.reset();
    QCoreApplication::processEvents();
    QVERIFY(m_notices.isEmpty());
}

void tst_KtSceneCCountWidgetEditor::repliesReadByHand()
{
    using namespace SceneCCountEditorTest;
    // No session: nothing is sent and the form stays disabled, silent.
    auto page = editor(1);
    // 75 asks for the Range, 76 for the stored values, and 77 is the Set.
    QVERIFY(!page->sendRequest(75));
    QVERIFY(!page->controls().m_BtnCCsave->isEnabled());
    // The page is never shown in this slot, so isVisible() would be false for each control.
    // isHidden() tells whether the editor itself hid one.
    QVERIFY(page->controls().m_labHint->isHidden());

    // CH2 the device did not read: the Range's first items, nothing stored,
    // and the Set lists only CH1, as received.
    const QJsonObject ch1{{"switch", true}, {"type", "Vehicle"}, {"sensitivity", 2}, {"alarm_num", 9},
                          {"reset_count", false}, {"start_time", "01:00:00"}, {"end_time", "02:00:00"},
                          {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_switch", true}, {"rule_type", "B->A"}}}}}};
    // "reason" marks CH2 as not read, even though a "switch" value stands beside it.
    const QJsonObject get{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", ch1},
                                                                           {"CH2", QJsonObject{{"reason", "busy"}, {"switch", true}}}}}}}};
    // The Range goes in before the values, because the choices that the values select from come
    // with it.
    page->HttpRespSlot(75, range(), 0);
    page->HttpRespSlot(76, get, 0);
    const Ui_ktSceneCCountWidget &f = page->controls();
    QVERIFY(f.m_BtnCCsave->isEnabled());
    QCOMPARE(f.m_CombCCtype->currentIndex(), 0);
    QCOMPARE(f.m_CombCCsensitivity->currentText(), QStringLiteral("1"));
    // Changes the form of the unread channel. storeForm() still reports success, but must not
    // create an entry for CH2.
    f.m_CombCCtype->setCurrentIndex(1);
    QVERIFY(page->storeForm());
    QVERIFY(!page->values().contains("CH2"));
    const QJsonObject sent = page->buildSetBody().value("data").toObject().value("channel_info").toObject();
    QCOMPARE(sent.keys(), QStringList{"CH1"});
    // Values the form does not edit must survive the round trip, or a Set would lose them on the
    // device.
    QCOMPARE(sent.value("CH1").toObject().value("alarm_num"), QJsonValue(9));
    QCOMPARE(sent.value("CH1").toObject().value("rule_info").toObject().value("rule_number1").toObject().value("rule_type"),
             QJsonValue("B->A"));

    // Equal times pass for a channel that has values; a later end is refused.
    page = editor(0);
    page->HttpRespSlot(75, range(), 0);
    page->HttpRespSlot(76, get, 0);
    const Ui_ktSceneCCountWidget &g = page->controls();
    // CH1 stores "Vehicle", the second item of the Range.
    QCOMPARE(g.m_CombCCtype->currentIndex(), 1);
    // For a moment the start (03:00) lies after the stored end (02:00). That does no harm, as the
    // order of the two is judged when storeForm() runs.
    g.m_TimeCCstartTime->setTime(QTime(3, 0, 0));
    g.m_TimeCCendTime->setTime(QTime(3, 0, 0));
    g.m_CombCCsensitivity->setCurrentText(QStringLiteral("3"));
    QVERIFY(page->storeForm());
    QCOMPARE(page->values().value("CH1").value("start_time").toString(), QStringLiteral("03:00:00"));
    // The combo box holds the text "3", but the body must carry the number 3, as the Range lists
    // it.
    QCOMPARE(page->buildSetBody().value("data").toObject().value("channel_info").toObject().value("CH1").toObject().value("sensitivity"),
             QJsonValue(3));
    // One second before the start is enough to be refused. Exactly one notice follows, and the
    // stored end keeps its earlier 03:00:00.
    g.m_TimeCCendTime->setTime(QTime(2, 59, 59));
    QVERIFY(!page->storeForm());
    QCOMPARE(m_notices, QStringList{LanguageTable::text(484)});
    QCOMPARE(page->values().value("CH1").value("end_time").toString(), QStringLiteral("03:00:00"));

    // A failed Set keeps the form; a failed Get hides it.
    m_notices.clear();
    // The last argument is 0, the same as for a good reply, so the empty body alone makes this Set
    // count as failed.
    page->HttpRespSlot(77, QJsonObject(), 0);
    QCOMPARE(m_notices, QStringList{LanguageTable::text(378)});
    QVERIFY(!g.m_BtnCCsave->isHidden());
    // The reverse case: the body is the good one from before, and the nonzero last argument makes
    // the Get fail. The text then stands in the hint label.
    page->HttpRespSlot(76, get, 1);
    QVERIFY(g.m_BtnCCsave->isHidden());
    QCOMPARE(g.m_labHint->text(), LanguageTable::text(378));
}

void tst_KtSceneCCountWidgetEditor::warningStandsInThePicturesTopBand_data()
{
    QTest::addColumn<QJsonObject>("area");
    QTest::addColumn<bool>("warned");
    QTest::newRow("convex") << QJsonObject{{"x1", 300}, {"y1", 700}, {"x2", 700}, {"y2", 700},
                                           {"x3", 700}, {"y3", 900}, {"x4", 300}, {"y4", 900}}
                            << false;
    // The same four corners as the convex row with the second and third swapped, so the sides 1-2
    // and 3-4 cross at (500, 800).
    QTest::newRow("bow-tie") << QJsonObject{{"x1", 300}, {"y1", 700}, {"x2", 700}, {"y2", 900},
                                            {"x3", 700}, {"y3", 700}, {"x4", 300}, {"y4", 900}}
                             << true;
}

void tst_KtSceneCCountWidgetEditor::warningStandsInThePicturesTopBand()
{
    QFETCH(QJsonObject, area);
    QFETCH(bool, warned);
    using namespace SceneCCountEditorTest;
    // All y values lie between 700 and 900 of 1000, in the lower part of the picture, which keeps
    // the rule out of the band that is searched for text.
    const QJsonObject rule{{"rule_type", "A->B"},
                           {"rule_line", QJsonObject{{"x1", 300}, {"y1", 800}, {"x2", 700}, {"y2", 800}}},
                           {"rule_rect", area}};
    const QJsonObject get{{"data", QJsonObject{{"channel_info",
                                                QJsonObject{{"CH1", QJsonObject{{"rule_info", QJsonObject{{"rule_number1", rule}}}}}}}}}};
    auto page = editor(0);
    page->HttpRespSlot(75, range(), 0);
    page->HttpRespSlot(76, get, 0);
    page->show();
    QTRY_VERIFY(!page->currentPicture().isNull());
    const QRect picture(page->currentPictureOrigin(), page->currentPicture().size());
    // Grabs the widget as painted, cut to the picture's area, so pixel (0, 0) is the picture's
    // top-left corner whatever the layout.
    const QImage shown = page->grab(picture).toImage();
    // The rule lies far below the band; its colours are not black.
    int dark = 0;
    // Counts nearly black pixels in the top 300 x 30 band. The empty picture's grey, about 160 in
    // each channel, is far above the limit of 60.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                ++dark;
        }
    }
    // The margin of 20 lets a few stray dark pixels pass without being taken for text.
    QCOMPARE(dark > 20, warned);
    // Holds for both rows: a crossed area is warned about but still drawn, and a missing warning
    // does not come from a missing rule.
    QVERIFY(page->engine().ruleDrawn);
}

// The editor is a real widget that is shown and grabbed, so this test needs the full application
// object and a platform plugin.
QTEST_MAIN(tst_KtSceneCCountWidgetEditor)
#include "tst_ktsceneccountwidget_editor.moc"
