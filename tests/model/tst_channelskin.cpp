#include "core/skinresource.h"
#include "model/iconhelper.h"

#include <QIcon>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtTest>

namespace {

QStringList &capturedMessages()
{
    static QStringList messages;
    return messages;
}

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedMessages() << text;
}

// Channel states the shared icon helper loads, in both forms.
const char *const channelStates[] = {
    "ch_offline",  "ch_online", "ch_online+play", "ch_offline+play",    "ch_alarm",       "ch_alarm+play",
    "ch_sleep",    "localRec_ch_online", "localRec_ch_offline", "ch_online+map", "ch_offline+map",
};

} // namespace

class tst_ChannelSkin : public QObject
{
    Q_OBJECT

private slots:
    void svgSize_data();
    void svgSize();
    void iconsLoadWithoutMissingFiles();
};

void tst_ChannelSkin::svgSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    for (const char *state : channelStates) {
        const QString name = QLatin1String(state);
        QTest::newRow(qPrintable(QStringLiteral("bullet ") + name)) << QStringLiteral("model/") + name << QSize(20, 20);
        QTest::newRow(qPrintable(QStringLiteral("dome ") + name))
            << QStringLiteral("model/Ball_machine/") + name << QSize(20, 20);
    }
    QTest::newRow("device node online") << "model/grp_online" << QSize(20, 20);
    QTest::newRow("device node offline") << "model/grp_offline" << QSize(20, 20);
    for (const char *name : {"Online", "Offline", "Record", "RecordEmpty"})
        QTest::newRow(name) << QStringLiteral("Equipmentmanagement/") + QLatin1String(name) << QSize(20, 20);
    QTest::newRow("tree branch closed") << "common/branch_closed" << QSize(12, 12);
    QTest::newRow("tree branch open") << "common/branch_open" << QSize(12, 12);
}

void tst_ChannelSkin::svgSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QSvgRenderer renderer(skinImagePath(name, true, QStringLiteral("svg")));
    QVERIFY2(renderer.isValid(), qPrintable(name));
    QCOMPARE(renderer.defaultSize(), size);
}

void tst_ChannelSkin::iconsLoadWithoutMissingFiles()
{
    // Logging in makes the shared icons and draws them: no file may be missing.
    capturedMessages().clear();
    QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    createChannelIcons();
    createMapIconsAndImages();
    for (int state = 0; state <= 10; ++state) {
        for (bool dome : {false, true}) {
            const QPixmap picture = getChannelStateIcon(state, dome).pixmap(20, 20);
            if (picture.isNull())
                capturedMessages() << QStringLiteral("no picture for state %1").arg(state);
        }
    }
    getGroupIcon(false).pixmap(20, 20);
    getGroupIcon(true).pixmap(20, 20);
    qInstallMessageHandler(previous);
    QVERIFY2(capturedMessages().isEmpty(), qPrintable(capturedMessages().join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_ChannelSkin)
#include "tst_channelskin.moc"
