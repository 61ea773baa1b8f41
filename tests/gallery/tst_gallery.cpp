/*
 * Runs the gallery program twice, first to list its shots and then to write them into a temporary
 * folder, and checks the files it leaves there. The setup keeps the listed names and the rows of
 * index.tsv, and the tests compare these with each other and with the pictures. All tests depend
 * on that one run, so a failed or skipped setup leaves nothing for them to check.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Runs the widget gallery on its own Xvfb and checks every picture it writes:
// one per shot, of its widget's size, and showing more than one colour; and
// that every text the shots show reads on what is painted behind it.
class tst_Gallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyShotWritten();
    void everyTextReads();
    void picture_data();
    void picture();

private:
    struct Entry
    {
        QString name;
        QSize size;
    };
    QString m_gallery;
    QTemporaryDir m_folder;
    QStringList m_shots;
    QList<Entry> m_index;
};

void tst_Gallery::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("needs Xvfb");
    m_gallery = qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/zelvo-gallery");
    QVERIFY(QFile::exists(m_gallery));
    QVERIFY(m_folder.isValid());

    QProcess list;
    list.start(m_gallery, {QStringLiteral("--list")});
    QVERIFY(list.waitForFinished(30000));
    m_shots = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!m_shots.isEmpty());

    QProcess gallery;
    gallery.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gallery.start(m_gallery, {m_folder.path()});
    QVERIFY(gallery.waitForFinished(240000));
    // The exit code means something only after a normal exit, so the status is compared first.
    QCOMPARE(gallery.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gallery.exitCode(), 0);

    QFile index(QDir(m_folder.path()).filePath(QStringLiteral("index.tsv")));
    QVERIFY(index.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(index.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // A row holds name, width and height: "button", "120" and "40" become an entry of 120x40,
        // whose picture is button.png. A number that cannot be read turns into 0, and picture()
        // then refuses the empty size.
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        m_index.append(Entry{fields.at(0), QSize(fields.at(1).toInt(), fields.at(2).toInt())});
    }
}

void tst_Gallery::everyShotWritten()
{
    QStringList written;
    for (const Entry &entry : qAsConst(m_index))
        written << entry.name;
    // Compares the order as well, so a missing, doubled or moved shot fails. It also catches an
    // empty index, for which picture() would have no rows.
    QCOMPARE(written, m_shots);
}

void tst_Gallery::everyTextReads()
{
    QFile contrast(QDir(m_folder.path()).filePath(QStringLiteral("contrast.txt")));
    // The file has to exist even when there is nothing to report; an empty one means success.
    QVERIFY(contrast.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString unreadable = QString::fromUtf8(contrast.readAll());
    QVERIFY2(unreadable.isEmpty(), qPrintable(QStringLiteral("texts below 3:1:\n") + unreadable));
}

void tst_Gallery::picture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    for (const Entry &entry : qAsConst(m_index))
        QTest::newRow(qPrintable(entry.name)) << QDir(m_folder.path()).filePath(entry.name + QStringLiteral(".png"))
                                              << entry.size;
}

void tst_Gallery::picture()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    const QImage image(file);
    QVERIFY2(!image.isNull(), qPrintable(file));
    QVERIFY(!size.isEmpty());
    QCOMPARE(image.size(), size);

    // One pixel unlike the top left one is enough. The inner break leaves only its row, and the
    // outer loop then ends on varied.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                varied = true;
                break;
            }
        }
    }
    QVERIFY2(varied, "the picture is one flat colour");
}

QTEST_GUILESS_MAIN(tst_Gallery)
#include "tst_gallery.moc"
