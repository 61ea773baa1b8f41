#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/modalwait.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class KTAttendanceCalculationModel;
class KTAttendanceDataModel;
class KTEquipmentHeadView;
class KTPersonData;
class KTRecordCalculationDelegate;
class KtDateTimeEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class SSToolButton;
class ktChannelData;

// The requests of an attendance search, free of any window: the search of the
// matched snapshots of a date range and the fetches of the found ones in
// chunks.
namespace AttendanceSearch {

constexpr int ChunkSize = 200;
constexpr int SearchRequestIndex[2] = {134, 133}; // calculation, record
constexpr int FetchRequestIndex = 135;

QString searchMsgId(bool recordMode);
QString fetchMsgId(bool recordMode);
// "EndTime" of a search: the day after the end date at the start of the
// sign-in window, or at midnight when no rules are stored.
QString endTimeText(const QDate &end, const QTime &inEffectiveFrom);
// The search's data. sdkRoute: the device answers its face parameter session
// (faces by id); else its HTTP API (the face groups).
QJsonObject searchData(bool recordMode, const QDate &start, const QDate &end, const QTime &inEffectiveFrom,
                       int channelCount, const QList<int> &faceIds, const QList<qint64> &groupIds, bool sdkRoute);
QJsonObject fetchData(bool recordMode, int startIndex, int count);

// The fetch loop: the start index follows what the device returned, the
// remaining count what was asked for, so it ends after ceil(total / 200)
// fetches whatever the device sends.
struct Chain
{
    int remaining = 0;
    int startIndex = 0;
    // The next chunk's size, or 0 when nothing is left.
    int takeNext();
    void received(int count) { startIndex += count; }
};

} // namespace AttendanceSearch

// One page of the attendance reports, in one of two modes: the clock-in
// records (matched snapshots of the chosen persons in a date range, with
// replay) or the calculated attendance of every person per day (with the
// person's details and the statistics report). Both export what is checked.
class KTAttendanceRecordOrCalculation : public QWidget
{
    Q_OBJECT
public:
    // The wait for the device's replies; a failure the hub reports ends it
    // at once.
    static constexpr int DefaultWaitMs = 60000;
    // A playback window whose record search never answers is closed after it.
    static constexpr int DefaultPlaybackGuardMs = 30000;

    explicit KTAttendanceRecordOrCalculation(QWidget *parent = nullptr);
    ~KTAttendanceRecordOrCalculation() override;

    void setMode(bool record);
    bool isRecordMode() const { return m_recordMode; }
    void selectDevice(DeviceIteminfo *device);

    DeviceIteminfo *currentDevice() const { return m_curDevice.data(); }
    KTAttendanceDataModel *dataModel() const { return m_dataModel; }
    KTAttendanceCalculationModel *calculationModel() const { return m_calcModel; }
    QTableView *table() const { return m_table; }
    int openPlaybacks() const { return m_openPlaybacks; }
    bool isWaiting() const { return m_wait.isWaiting(); }
    const QList<QJsonObject> &records() const { return m_records; }

    // Tests: where notices, requests, the save path, dialogs and the wait go.
    void setNoticeSink(std::function<void(int textId)> sink) { m_noticeSink = std::move(sink); }
    using RequestSink = std::function<void(DeviceIteminfo *device, const QJsonObject &envelope, int requestIndex)>;
    void setRequestSink(RequestSink sink) { m_requestSink = std::move(sink); }
    void setSavePathChooser(std::function<QString()> chooser) { m_savePathChooser = std::move(chooser); }
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    void setWaitRunner(ModalWait::Runner runner) { m_wait.setRunner(std::move(runner)); }
    void setWaitMs(int ms) { m_wait.setTimeoutMs(ms); }
    void setPlaybackGuardMs(int ms) { m_playbackGuardMs = ms; }
    // Starts a playback window's record search (tests answer it themselves).
    using PlaybackStarter = std::function<void(QWidget *window, ktChannelData *channel, const QDateTime &begin,
                                               const QDateTime &end)>;
    void setPlaybackStarter(PlaybackStarter starter) { m_playbackStarter = std::move(starter); }
    // Forgets that a device was opened in this process (tests).
    static void resetFirstOpen();

public slots:
    void OnSearchAttendanceRecord();
    void updataDevLogin();
    void RecordAnalysisRes(QJsonObject reply);
    void CalculatAnalysisRes(QJsonObject reply);
    void ParseRecord_SearchSnapedFaces(QJsonObject data);
    void ParseRecord_GetSnapedFaces(QJsonObject data);
    void PlayRecordVideo(int row);
    void OnSwitchDevslot(int index);
    void startWaitForDialg(QWidget *parent = nullptr);
    void stopWaitForDialg();
    void exportTable();
    void exportStatisticsReport();

signals:
    void updataCurModel(DeviceIteminfo *dev);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initPage();
    void fillDeviceCombo();
    void attachDevice(DeviceIteminfo *device);
    void detachDevice();
    void dispatchReply(const QJsonObject &reply);
    void requestNextChunk();
    void finishSearch();
    void onRequestFailed();
    // The device went or did not answer the search's request in time.
    void replyWaitFailed(DeviceFailure failure);
    void send(const QJsonObject &envelope, int requestIndex);
    void showNotice(int textId, NoticeKind kind);
    QString chooseSavePath();
    void showSaved(const QString &path);
    void onPlaybackAnswered(QWidget *window, bool found);
    void deletePersons();

    // form
    QLabel *LabStartTime = nullptr;
    KtDateTimeEdit *StartDateTimeEdit = nullptr;
    QLabel *labDataSource = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *labEndTime = nullptr;
    KtDateTimeEdit *EndDateTimeEdit = nullptr;
    QLabel *labName = nullptr;
    QLineEdit *EditName = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnReport = nullptr;
    QPushButton *btnExport = nullptr;
    QTableView *m_table = nullptr;
    QWidget *m_pagingRow = nullptr;
    QLabel *label_5 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;

    KTAttendanceDataModel *m_dataModel = nullptr;
    KTAttendanceCalculationModel *m_calcModel = nullptr;
    KTEquipmentHeadView *m_header = nullptr;
    KTRecordCalculationDelegate *m_delegate = nullptr;
    bool m_recordMode = true;
    // A deleted device reads as none.
    QPointer<DeviceIteminfo> m_curDevice;
    QList<QMetaObject::Connection> m_deviceConnections;
    AttendanceSearch::Chain m_chain;
    // Replies are taken only while a search runs; a failure ends it.
    bool m_searching = false;
    QList<QJsonObject> m_records;
    // The searched persons, copied from the person model: it may reload
    // while the results are shown.
    QMap<int, KTPersonData *> m_persons;
    quint64 m_selectedDevId = 0;
    int m_openPlaybacks = 0;
    int m_playbackGuardMs = DefaultPlaybackGuardMs;
    ModalWait m_wait{DefaultWaitMs};
    DeviceReplyWait m_replyWait;

    std::function<void(int)> m_noticeSink;
    RequestSink m_requestSink;
    std::function<QString()> m_savePathChooser;
    DialogRunner m_dialogRunner;
    PlaybackStarter m_playbackStarter;
};
