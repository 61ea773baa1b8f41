#include "onvifmarkupcount.h"
#include "onviftext.h"

#include <QtTest>

#include <cstring>
#include <string>

using namespace zuziredi;

// What the ONVIF library holds a camera's answer and texts to before they
// reach the SOAP engine or a record field: the cheap count of elements,
// attributes and depth over the bytes as they arrive (in any chunks), and
// texts cut on a UTF-8 character boundary.

Q_DECLARE_METATYPE(zuziredi::MarkupCount::Refusal)

class tst_OnvifAnswerBounds : public QObject
{
    Q_OBJECT

private slots:
    void markupCount_data();
    void markupCount();
    void utf8Cut_data();
    void utf8Cut();
};

void tst_OnvifAnswerBounds::markupCount_data()
{
    using Refusal = MarkupCount::Refusal;
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("attributes");

    const QByteArray answer = "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"e\" xmlns:tt='t'><env:Body>"
                              "<tt:A token=\"x>y\"/><!-- <b c=\"d\"> --><tt:B>1 = 1</tt:B></env:Body></env:Envelope>";
    QTest::newRow("a camera's answer") << answer << Refusal::None << 4 << 3;
    QTest::newRow("as deep as allowed") << QByteArray("<a>").repeated(64) + QByteArray("</a>").repeated(64)
                                        << Refusal::None << 64 << 0;
    QTest::newRow("one level deeper") << QByteArray("<a>").repeated(65) << Refusal::Depth << 65 << 0;
    QTest::newRow("siblings do not nest") << QByteArray("<a/>").repeated(1000) + QByteArray("<a></a>").repeated(1000)
                                          << Refusal::None << 2000 << 0;
    QByteArray heavy = "<a";
    for (int i = 0; i < 257; ++i)
        heavy += " n" + QByteArray::number(i) + "=\"v\"";
    QTest::newRow("257 attributes on one element") << heavy + "/>" << Refusal::AttributesOfOneElement << 1 << 257;
    QTest::newRow("256 attributes on one element") << heavy.left(heavy.lastIndexOf(' ')) + "/>" << Refusal::None << 1
                                                   << 256;
    QTest::newRow("too many attributes in all") << QByteArray("<a b='1' c='2'/>").repeated(10001) << Refusal::Attributes
                                                << 10001 << 20001;
    QTest::newRow("too many elements") << QByteArray("<a/>").repeated(20001) << Refusal::Elements << 20001 << 0;
    QTest::newRow("document type") << QByteArray("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>") << Refusal::DocumentType
                                   << 0 << 0;
    QTest::newRow("character data") << QByteArray("<a><![CDATA[x=y]]></a>") << Refusal::None << 1 << 0;
}

// The same count whether the answer comes at once or a byte at a time.
void tst_OnvifAnswerBounds::markupCount()
{
    QFETCH(QByteArray, xml);
    QFETCH(MarkupCount::Refusal, refusal);
    QFETCH(int, elements);
    QFETCH(int, attributes);
    for (const int chunk : {xml.size(), 1, 7}) {
        MarkupCount count;
        bool accepted = true;
        for (int at = 0; at < xml.size() && accepted; at += chunk)
            accepted = count.feed(xml.constData() + at, size_t(qMin(chunk, xml.size() - at)));
        QCOMPARE(accepted, refusal == MarkupCount::Refusal::None);
        QCOMPARE(count.refusal(), refusal);
        QCOMPARE(int(count.elements()), elements);
        QCOMPARE(int(count.attributes()), attributes);
    }
}

void tst_OnvifAnswerBounds::utf8Cut_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("field"); // bytes, with the terminating NUL
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("fits") << QByteArray("IPC-42") << 8 << QByteArray("IPC-42");
    QTest::newRow("exactly fills") << QByteArray("IPC-4242") << 9 << QByteArray("IPC-4242");
    QTest::newRow("ASCII cut") << QByteArray("IPC-4242") << 5 << QByteArray("IPC-");
    // U+00DC (2 bytes), U+20AC (3 bytes), U+1F4F7 (4 bytes) across the cut.
    QTest::newRow("two-byte character at the cut") << QByteArray("AB\xc3\x9c") << 4 << QByteArray("AB");
    QTest::newRow("two-byte character fits") << QByteArray("AB\xc3\x9c") << 5 << QByteArray("AB\xc3\x9c");
    QTest::newRow("three-byte character, one byte in") << QByteArray("A\xe2\x82\xac") << 3 << QByteArray("A");
    QTest::newRow("three-byte character, two bytes in") << QByteArray("A\xe2\x82\xac") << 4 << QByteArray("A");
    QTest::newRow("four-byte character, three bytes in") << QByteArray("\xf0\x9f\x93\xb7Z") << 4 << QByteArray();
    QTest::newRow("four-byte character fits") << QByteArray("\xf0\x9f\x93\xb7Z") << 5 << QByteArray("\xf0\x9f\x93\xb7");
    QTest::newRow("one byte field") << QByteArray("A") << 1 << QByteArray();
}

void tst_OnvifAnswerBounds::utf8Cut()
{
    QFETCH(QByteArray, text);
    QFETCH(int, field);
    QFETCH(QByteArray, kept);
    char buffer[16];
    std::memset(buffer, 0x7f, sizeof buffer);
    copyTextField(buffer, size_t(field), text.toStdString());
    QCOMPARE(QByteArray(buffer), kept);
    QCOMPARE(int(buffer[field]), 0x7f); // nothing written beyond the field
    QVERIFY(QString::fromUtf8(kept).toUtf8() == kept);
}

QTEST_APPLESS_MAIN(tst_OnvifAnswerBounds)
#include "tst_onvifanswerbounds.moc"
