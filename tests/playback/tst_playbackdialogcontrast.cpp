// The dialogs of playback, local recording and live view (downloads and
// cuts, tags, pictures, fisheye, the local record path, layouts, view and
// group names, tour tasks, the video settings), readable in both looks.
#include "localrecord/files/widget_menu_openpicture.h"
#include "localrecord/playback/widget_localplayback_downloadrecord_file.h"
#include "localrecord/playback/widget_localplayback_fisheye.h"
#include "localrecord/recording/ktlocalsetrecpath.h"
#include "model/ktchanneldata.h"
#include "playback/ktmodifydownloadtime.h"
#include "playback/ktopenplaybackpic.h"
#include "playback/ktplaybackscreenshotpic.h"
#include "playback/kttagplaybackwidget.h"
#include "playback/widget_playback_downloadrecord_cut.h"
#include "playback/widget_playback_downloadrecord_file.h"
#include "playback/widget_playback_fisheye.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/ptz/fisheyewidget.h"
#include "preview/views/addcruisetaskdialog.h"
#include "preview/views/ktchangegroupname.h"
#include "preview/views/ktmodifynamedialog.h"
#include "preview/views/ktview.h"
#include "support/dialogcontrast.h"
#include "widgets/layouts/ktaddcustomlayout.h"
#include "widgets/layouts/ktcustomcutwidget.h"
#include "widgets/playback/kttagwidget.h"

#include <QTime>

// Checks that the texts of each listed dialog can be read in each look, one data row at a time.
// The setup fills a table that pairs a dialog's name with a function creating it; the data
// function turns that table into rows, and the test hands a row's brand and dialog name back with
// the same table to have it measured. The table therefore has to be complete before the first row
// is made, which Qt Test ensures by running initTestCase first. A new dialog needs only a new
// table entry.
class tst_PlaybackDialogContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextReads_data();
    void everyTextReads();

private:
    // Declared first, so it is destroyed last: the view, the channel and the table go before it.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The tour task entry passes this object's address to its dialog, so it lives as long as the
    // test object rather than inside the lambda.
    KTView m_view;
    ktChannelData m_channel;
    DialogContrast::Table m_table;
};

void tst_PlaybackDialogContrast::initTestCase()
{
    m_locator = DialogContrast::setUp();
    m_view.setObjectName(QStringLiteral("view"));
    // The entries hold lambdas, so no dialog is constructed here; one comes into being when its
    // lambda is called. Those capturing this use m_view and m_channel at that moment.
    m_table = {
        {QStringLiteral("local picture"), {[] { return new Widget_Menu_OpenPicture; }}},
        {QStringLiteral("local download file"), {[] { return new widget_localplayback_downloadrecord_file; }}},
        {QStringLiteral("local fisheye"), {[] { return new Widget_LocalPlayback_Fisheye; }}},
        {QStringLiteral("local record path"), {[] { return new ktLocalSetRecPath; }}},
        {QStringLiteral("download time"),
         {[] {
              // The two strings, 10:00:00 and 11:00:00, lie within the 9:00 to 12:00 given as
              // QTime values.
              return new ktModifyDownloadTime(QStringLiteral("10:00:00"), QStringLiteral("11:00:00"), QTime(9, 0),
                                              QTime(12, 0), true);
          }}},
        {QStringLiteral("playback picture"), {[] { return new ktOpenPlayBackPic; }}},
        {QStringLiteral("playback screenshot"), {[] { return new KtPlayBackScreenShotPic; }}},
        {QStringLiteral("tag playback"), {[] { return new KTTagPlayBackWidget; }}},
        {QStringLiteral("tag"), {[] { return new KTTagWidget; }}},
        {QStringLiteral("download cut"), {[] { return new Widget_Playback_DownloadRecord_Cut; }}},
        {QStringLiteral("download file"), {[] { return new Widget_Playback_DownloadRecord_File; }}},
        {QStringLiteral("playback fisheye"), {[] { return new Widget_Playback_Fisheye(nullptr, false); }}},
        {QStringLiteral("tour task"), {[this] { return new AddCruiseTaskDialog(&m_view); }}},
        {QStringLiteral("live fisheye"), {[this] { return new FisheyeWidget(&m_channel); }}},
        {QStringLiteral("custom layout"), {[] { return new KTAddCustomLayout; }}},
        {QStringLiteral("group name"), {[] { return new KTChangeGroupName(QStringLiteral("Hall")); }}},
        {QStringLiteral("custom cut"), {[] { return new ktcustomcutwidget; }}},
        {QStringLiteral("view name"), {[] { return new KTModifyNameDialog; }}},
        {QStringLiteral("video setting"), {[] { return new PreviewVideoSetting; }}},
    };
}

void tst_PlaybackDialogContrast::everyTextReads_data()
{
    DialogContrast::addRows(m_table);
}

void tst_PlaybackDialogContrast::everyTextReads()
{
    // QFETCH finds a column by the variable's name and type, so both variables must match the
    // columns that addRows declares.
    QFETCH(QString, brand);
    QFETCH(QString, dialog);
    const QStringList low = DialogContrast::measureRow(m_table, brand, dialog);
    // An empty list passes; otherwise its entries are joined one per line, so a single failure
    // reports them together.
    QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
}

// Widgets need a QApplication, which this main creates and a guiless one would not.
QTEST_MAIN(tst_PlaybackDialogContrast)
#include "tst_playbackdialogcontrast.moc"
