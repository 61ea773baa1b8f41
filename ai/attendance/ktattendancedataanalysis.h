#pragma once

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "widgets/dialogs/modalwait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class DeviceIteminfo;
class KTAttendanceRecordOrCalculation;
class KTFaceDevBtn;
class QStackedWidget;

// The attendance tab of the AI data analysis window: the record page and the
// calculation page behind tab buttons. Whenever one of them needs the
// enrolled faces of its device, this page loads them into the person model
// (the ids of the faces of the device's face groups, then those faces) and
// lets that page search again.
class ktAttendanceDataAnalysis : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultWaitMs = 60000;
    static constexpr int FaceRequestIndex = 142;

    explicit ktAttendanceDataAnalysis(QWidget *parent = nullptr);
    ~ktAttendanceDataAnalysis() override;

    void openRecordPage(DeviceIteminfo *dev);
    void requestFacesById(QJsonArray ids);

    KTAttendanceRecordOrCalculation *recordPage() const { return m_AttandanceRecordPage; }
    KTAttendanceRecordOrCalculation *calculationPage() const { return m_AttandanceCalculationPage; }
    DeviceIteminfo *currentDevice() const { return m_curDevice.data(); }
    int currentPage() const;
    bool isWaiting() const { return m_wait.isWaiting(); }

    // Tests: where notices, requests and the wait go.
    void setNoticeSink(std::function<void(int textId)> sink) { m_noticeSink = std::move(sink); }
    using RequestSink = std::function<void(DeviceIteminfo *device, const QJsonObject &envelope, int requestIndex)>;
    void setRequestSink(RequestSink sink) { m_requestSink = std::move(sink); }
    void setWaitRunner(ModalWait::Runner runner) { m_wait.setRunner(std::move(runner)); }
    void setWaitMs(int ms) { m_wait.setTimeoutMs(ms); }

public slots:
    void OnAttendanceDataRecordClick();
    void OnAttendanceDataCalculationClick();
    void OnStatisticalReportClick();
    void GetFacesId(DeviceIteminfo *dev);
    void getCurModelAnalysisRes(QJsonObject reply);
    void getCurModel_GetAddedFacesId(QJsonObject data);
    void getCurModel_GetAddedFacesById(QJsonObject data);
    void startWaitForDialg(QWidget *parent = nullptr);
    void stopWaitForDialg();

private:
    void showPage(int index);
    void attachDevice(DeviceIteminfo *dev);
    void send(const QJsonObject &envelope);
    void onFacesMerged();
    void onRequestFailed();
    // The device went or did not answer the load's request in time.
    void replyWaitFailed(DeviceFailure failure);
    void showNotice(int textId, NoticeKind kind);

    KTFaceDevBtn *AttendanceRecord = nullptr;
    KTFaceDevBtn *AttendanceCalculation = nullptr;
    KTFaceDevBtn *StatisticsReport = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    KTAttendanceRecordOrCalculation *m_AttandanceRecordPage = nullptr;
    KTAttendanceRecordOrCalculation *m_AttandanceCalculationPage = nullptr;
    QWidget *page_3 = nullptr;

    QPointer<KTAttendanceRecordOrCalculation> m_requestingPage;
    // A deleted device reads as none.
    QPointer<DeviceIteminfo> m_curDevice;
    QList<QMetaObject::Connection> m_deviceConnections;
    QMetaObject::Connection m_mergeConnection;
    QJsonArray m_faceIds;
    // Set from the id request to the faces' arrival; other replies are dropped.
    bool m_loading = false;
    ModalWait m_wait{DefaultWaitMs};
    DeviceReplyWait m_replyWait;
    std::function<void(int)> m_noticeSink;
    RequestSink m_requestSink;
};
