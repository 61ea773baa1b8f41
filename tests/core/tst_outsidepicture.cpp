/*
 * Feeds generated pictures, some sound and some oversized, broken or cut, to the decoder and
 * checks both the image and the verdict. They are made in memory by encoded(), jpegDeclaring() and
 * HostilePicture; the file cases write them to m_dir first. kSmall sets the bounds low enough for
 * ordinary pictures to cross them, while the memory test uses the program's own limits.
 * initTestCase() must load the language table before tooLargeText() is compared with English text.
 */
#include "core/languagetable.h"
#include "core/outsidepicture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "support/hostilepicture.h"

using OutsidePicture::Verdict;

// The one decoder of outside pictures: sound pictures decode as before, from
// bytes and from a file alike; what the header declares beyond the bound is
// refused before the pixels take memory; broken and cut pictures give no
// picture; a large one is decoded at the size it is shown.
class tst_OutsidePicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void hugeDeclaredPictureTakesNoMemory_data();
    void hugeDeclaredPictureTakesNoMemory();
    void base64LongerThanAnyPictureIsNotExpanded();
    void notPlainFilesAreNotRead();
    void tooLargeTextNamesTheBounds();

private:
    QTemporaryDir m_dir;
};

namespace {

QByteArray encoded(const QSize &size, const char *format, int quality = -1)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A JPEG whose frame header declares width × height over small real data.
QByteArray jpegDeclaring(quint16 width, quint16 height)
{
    QByteArray bytes = encoded(QSize(16, 16), "JPEG");
    // Looks for the frame header, FF C0 for baseline or FF C2 for progressive. Two length bytes
    // and one precision byte follow the marker, so the height lies at i + 5 and the width at i +
    // 7, both big-endian. The loop bound keeps their last byte, i + 8, inside the array.
    for (int i = 0; i + 9 < bytes.size(); ++i) {
        if (quint8(bytes.at(i)) == 0xff && (quint8(bytes.at(i + 1)) == 0xc0 || quint8(bytes.at(i + 1)) == 0xc2)) {
            qToBigEndian(height, bytes.data() + i + 5);
            qToBigEndian(width, bytes.data() + i + 7);
            return bytes;
        }
    }
    // No frame header was found: the empty array reads as NotAPicture, so the row expecting
    // TooLarge fails instead of running on an unchanged JPEG.
    return QByteArray();
}

// A megapixel and a MiB.
const OutsidePicture::Limits kSmall{1024 * 1024, 1000 * 1000};

} // namespace

void tst_OutsidePicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The path starts with ZELVO_SOURCE_DIR from the environment, so the test has to be started
    // with that variable set.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_OutsidePicture::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QSize>("decoded");

    const QByteArray png = encoded(QSize(640, 480), "PNG");
    const QByteArray jpeg = encoded(QSize(640, 480), "JPEG");
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QSize shown;
        Verdict verdict;
        // Size expected of the image; an invalid QSize() means that none may come back. A picture
        // shrinks only as far as it still covers what is shown: for 160 x 100, 640 x 480 could
        // shrink by 4 or 4.8, and the lesser factor gives 160 x 120. For 100 x 150 the factors are
        // 6.4 and 3.2, which gives 200 x 150.
        QSize decoded;
    };
    // The two bounds are crossed separately: 1000 x 1001 is 1,001,000 pixels against a million,
    // and 100000 x 11 is 1,100,000 in few rows. The 600 x 600 BMP has just 360,000 pixels, but at
    // three bytes each its 1,080,000 bytes exceed 1,048,576.
    const Row rows[] = {
        {"png as it is", png, QSize(), Verdict::Fits, QSize(640, 480)},
        {"jpeg as it is", jpeg, QSize(), Verdict::Fits, QSize(640, 480)},
        {"bmp as it is", encoded(QSize(40, 30), "BMP"), QSize(), Verdict::Fits, QSize(40, 30)},
        {"smaller than shown stays whole", png, QSize(800, 600), Verdict::Fits, QSize(640, 480)},
        {"jpeg decoded to cover what is shown", jpeg, QSize(160, 100), Verdict::Fits, QSize(160, 120)},
        {"png decoded to cover what is shown", png, QSize(100, 150), Verdict::Fits, QSize(200, 150)},
        {"just the pixel bound", encoded(QSize(1000, 1000), "PNG"), QSize(), Verdict::Fits, QSize(1000, 1000)},
        {"a pixel row over the bound", encoded(QSize(1000, 1001), "PNG"), QSize(), Verdict::TooLarge, QSize()},
        {"more bytes than the bound", encoded(QSize(600, 600), "BMP"), QSize(), Verdict::TooLarge, QSize()},
        {"png declaring 30000 x 30000", HostilePicture::hugePng(), QSize(), Verdict::TooLarge, QSize()},
        {"png declaring 30000 x 30000, shown small", HostilePicture::hugePng(), QSize(100, 100), Verdict::TooLarge,
         QSize()},
        {"jpeg declaring 30000 x 30000", jpegDeclaring(30000, 30000), QSize(100, 100), Verdict::TooLarge, QSize()},
        {"long thin png over the bound", HostilePicture::hugePng(100000, 11), QSize(), Verdict::TooLarge, QSize()},
        {"empty", QByteArray(), QSize(), Verdict::NotAPicture, QSize()},
        {"text", QByteArray("picture 0"), QSize(), Verdict::NotAPicture, QSize()},
        {"png signature, broken header", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'), QSize(),
         Verdict::NotAPicture, QSize()},
        {"png declaring no pixels", HostilePicture::hugePng(0, 0), QSize(), Verdict::NotAPicture, QSize()},
        {"png cut in its header", png.left(20), QSize(), Verdict::NotAPicture, QSize()},
        {"png cut in its pixels", png.left(png.size() / 2), QSize(), Verdict::NotAPicture, QSize()},
        {"svg is not read from outside", QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"),
         QSize(), Verdict::NotAPicture, QSize()},
    };
    for (const Row &row : rows) {
        for (const bool file : {false, true}) {
            // Doubles each case into a row for the bytes and one for a file. decodes() reads the
            // suffix back from the row's name to pick the call, so the words here and there must
            // match.
            QTest::addRow("%s, %s", row.name, file ? "file" : "bytes")
                << row.bytes << row.shown << int(row.verdict) << row.decoded;
        }
    }
}

void tst_OutsidePicture::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QFETCH(int, verdict);
    QFETCH(QSize, decoded);
    const bool fromFile = QByteArray(QTest::currentDataTag()).endsWith("file");

    Verdict told = Verdict::Fits;
    QImage image;
    Verdict inspected;
    if (fromFile) {
        // JPEG and BMP bytes go into a file named .png as well, so those rows pass only if the
        // format is read from the content and not the name.
        const QString path = m_dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(HostilePicture::writeFile(path, bytes));
        image = OutsidePicture::decodeFile(path, kSmall, shown, &told);
        inspected = OutsidePicture::inspectFile(path, kSmall);
    } else {
        image = OutsidePicture::decode(bytes, kSmall, shown, &told);
        inspected = OutsidePicture::inspect(bytes, kSmall);
    }
    QCOMPARE(int(told), verdict);
    QCOMPARE(image.isNull(), !decoded.isValid());
    if (!image.isNull())
        QCOMPARE(image.size(), decoded);
    // Blue at the centre shows that pixels were decoded and not just a size; encoded() filled it
    // with 200, and the margin of 4 allows for JPEG loss and scaling.
    if (!image.isNull())
        QVERIFY(qAbs(image.pixelColor(image.width() / 2, image.height() / 2).blue() - 200) <= 4);
    // The header alone tells the same, except for a cut in the pixels.
    if (!QByteArray(QTest::currentDataTag()).contains("cut in its pixels"))
        QCOMPARE(int(inspected), verdict);
}

void tst_OutsidePicture::hugeDeclaredPictureTakesNoMemory_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("bytes") << false;
    QTest::newRow("file") << true;
}

void tst_OutsidePicture::hugeDeclaredPictureTakesNoMemory()
{
    // The real bounds: the picture is within their bytes, only its declared
    // size is refused. Decoded it would take 112 MiB as a one-bit image.
    QFETCH(bool, fromFile);
    const QByteArray bytes = HostilePicture::hugePng();
    QVERIFY(bytes.size() < 1024 * 1024);
    const QString path = m_dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(HostilePicture::writeFile(path, bytes));
    for (const OutsidePicture::Limits &limits : {OutsidePicture::MapPicture, OutsidePicture::DevicePicture}) {
        // The peak is a high-water mark: without a reset before each decode, an earlier and higher
        // peak would hide what this one takes.
        QVERIFY(HostilePicture::resetPeakResident());
        const qint64 before = HostilePicture::peakResidentKiB();
        QVERIFY(before > 0);
        Verdict told = Verdict::Fits;
        const QImage image = fromFile ? OutsidePicture::decodeFile(path, limits, QSize(), &told)
                                      : OutsidePicture::decode(bytes, limits, QSize(), &told);
        QVERIFY(image.isNull());
        QCOMPARE(int(told), int(Verdict::TooLarge));
        // The bound: the peak resident memory grows by less than 8 MiB.
        const qint64 grown = HostilePicture::peakResidentKiB() - before;
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
    }
}

void tst_OutsidePicture::base64LongerThanAnyPictureIsNotExpanded()
{
    const QByteArray png = encoded(QSize(64, 48), "PNG");
    Verdict told = Verdict::NotAPicture;
    QCOMPARE(OutsidePicture::decodeBase64(png.toBase64(), kSmall, QSize(), &told).size(), QSize(64, 48));
    QCOMPARE(int(told), int(Verdict::Fits));
    // Twice 1,048,576 characters of valid base64 stand for 1,572,864 bytes, over the byte bound,
    // so the verdict is TooLarge and not NotAPicture.
    const QByteArray text(int(kSmall.maxBytes * 2), 'A');
    QVERIFY(OutsidePicture::decodeBase64(text, kSmall, QSize(), &told).isNull());
    QCOMPARE(int(told), int(Verdict::TooLarge));
}

void tst_OutsidePicture::notPlainFilesAreNotRead()
{
    // A folder, a missing file and a device that never ends: no picture, and
    // the call returns (a reader of /dev/zero would not).
    for (const QString &path : {m_dir.path(), m_dir.filePath(QStringLiteral("missing.png")), QStringLiteral("/dev/zero")}) {
        Verdict told = Verdict::Fits;
        QVERIFY(OutsidePicture::decodeFile(path, OutsidePicture::MapPicture, QSize(), &told).isNull());
        QCOMPARE(int(told), int(Verdict::NotAPicture));
        QCOMPARE(int(OutsidePicture::inspectFile(path, OutsidePicture::MapPicture)), int(Verdict::NotAPicture));
    }
}

void tst_OutsidePicture::tooLargeTextNamesTheBounds()
{
    const QString text = OutsidePicture::tooLargeText(OutsidePicture::MapPicture);
    QVERIFY2(text.startsWith(QStringLiteral("The picture is too large.")), qPrintable(text));
    // The blank before each number keeps a 132 or a 164 from passing.
    QVERIFY2(text.contains(QStringLiteral(" 32 megapixels")) && text.contains(QStringLiteral(" 64 MB")),
             qPrintable(text));
    // A percent sign left over would be a placeholder that got no number.
    QVERIFY(!text.contains(QLatin1Char('%')));
}

// No window system is needed: QImage works with the plain QCoreApplication that this macro
// creates.
QTEST_GUILESS_MAIN(tst_OutsidePicture)
#include "tst_outsidepicture.moc"
