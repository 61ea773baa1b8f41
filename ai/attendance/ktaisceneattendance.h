#pragma once

#include "core/noticekind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class FaceOperateObj;
class QEvent;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QResizeEvent;
class SSToolButton;
class ktAISceneScreen;
class ktAISceneWidgetShow;
class ktAIsceneAttendancedata;
class ktAttentdanceSceneTable;
class ktChannelData;
class ktSelectDeviceLabel;
struct AttendancePersonRecord;
struct GroupCountInfo;
struct PersonCardInfo;

// The live attendance screen: for one AI device and today, the counts of the
// chosen face groups and a card per recognised person beside the live video
// of the chosen channels. The day is loaded as one chain of face requests
// (group walk, snapshot search, snapshot pages, face details); pushed
// recognitions update the cards as they come.
class ktAISceneAttendance : public QWidget
{
    Q_OBJECT
public:
    explicit ktAISceneAttendance(QWidget *parent = nullptr);
    ~ktAISceneAttendance() override;

    void setWidgetVisible(bool visible);
    bool isWidgetVisible() const { return m_widgetVisible; }

    // Requests go through this instead of the device's face route; an empty
    // sender restores the route. Tests script the device with it.
    using RequestSender = std::function<void(DeviceIteminfo *device, const QJsonObject &request)>;
    static void setRequestSender(RequestSender sender);
    // Notices go here instead of the message helper; empty restores it.
    using NoticeSink = std::function<void(const QString &text)>;
    static void setNoticeSink(NoticeSink sink);

    // The request of a message id for a device, as it goes out.
    QJsonObject buildRequest(const QString &msgId) const;

    void setCurCommuteTime(qulonglong deviceId);
    void buildGroupCounts();
    void searchSnapedFaces();
    void requestSnapPage();
    void requestFaceDetails();
    void requestNewFaceDetails(const QList<qint64> &faceIds);
    void recordSightings(const QJsonArray &records);
    void rebuildCards();
    void saveScene();

    void onFaceIdsReply(const QJsonObject &data);
    void onSearchReply(const QJsonObject &data);
    void onSnapPageReply(const QJsonObject &data);
    void onFaceDetailsReply(const QJsonObject &data);
    void onNewFaceDetailsReply(const QJsonObject &data);

    void updateClock();
    void openGroupPicker();
    void applyGroupPicker(const QStringList &checkedNames);
    void openChannelPicker();
    void applyChannelPicker(const QStringList &checkedNames);
    // Names the pickers offer: groups by id (without "Stranger" and group 4)
    // and the device's channels.
    QList<QPair<qint64, QString>> offeredGroups() const;
    QList<QPair<ktChannelData *, QString>> offeredChannels() const;
    // Shows person page p (from 1).
    void showPersonPage(int page);

    DeviceIteminfo *currentDevice() const { return m_currentDevice.data(); }
    QList<int> selectedGroupIds() const { return m_selectedGroupIds; }
    QList<ktChannelData *> selectedChannels() const;
    const QList<PersonCardInfo *> &cards() const { return m_cards; }
    const QList<GroupCountInfo *> &groupCountList() const { return m_groupCountList; }
    const QMap<qint64, AttendancePersonRecord *> &persons() const { return m_persons; }
    QList<qint64> pendingFaceIds() const { return m_pendingFaceIds; }
    bool chainRunning() const { return m_chainRunning; }
    int cardsPerPage() const { return m_cardsPerPage; }
    int groupsPerPage() const { return m_groupsPerPage; }
    int personPageCount() const { return m_personPageCount; }
    int groupPageIndex() const { return m_groupPageIndex; }
    bool layout4Active() const { return m_layout4Active; }
    QTime onDutyTime() const { return m_OnDutyTime; }
    QTime offDutyTime() const { return m_OffDutyTime; }
    QTimer *detailsTimer() { return &m_detailsTimer; }

    ktAISceneWidgetShow *groupTile() const { return m_pWidGroup; }
    ktAISceneWidgetShow *personTile() const { return m_pWidFaceShow; }
    ktAIsceneAttendancedata *summaryCard() const { return m_pWidAllGroupdata; }
    ktAISceneScreen *videoGrid() const { return m_pWidPreview; }
    QLineEdit *pageEdit() const { return m_pEditPage_2; }
    QLabel *pageLabel() const { return m_pLabPage_2; }
    QLabel *statusLabel() const { return m_pLabStatus; }
    ktSelectDeviceLabel *devicePicker() const { return m_pLabCustomName; }

signals:
    void toSearchWidget(DeviceIteminfo *device);
    void toSetupWidget(DeviceIteminfo *device);

public slots:
    void curDeviceChange(DeviceIteminfo *device);
    void curDeviceattendanceChange(QJsonObject record);
    void OnAttendanceGroupPicAdd();
    void Attendance_rspSlot(QJsonObject reply);
    void onRefreshClicked();

    void switchScreenLayout1();
    void switchScreenLayout4();
    void onPrveClicked();
    void onNextClicked();
    void onDataPrveClicked();
    void onDataNextClicked();
    void onSearchClicked();
    void onSetupClicked();
    void setCurDeviceStatus();
    void windowBaseMoveRes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Looks;
    void buildForm();
    void applyLooks();
    void connectForm();
    void showNotice(int textId, NoticeKind kind);
    bool sendRequest(const QJsonObject &request);
    void sendChainStep(const QString &msgId, const QJsonObject &request);

    bool isConnected(const DeviceIteminfo *device) const;
    void bindDevice();
    void unbindDevice();
    void showOffline();
    void clearScreen();
    void onDeviceDeleted(qulonglong id);
    ktAttentdanceSceneTable *sceneTable();
    void forgetDevice();
    void onRequestFailed();

    // One chain at a time: a start asked for while one runs waits for its end.
    void startDayLoad();
    void beginWalk();
    void endChain();
    void expectReply(const QString &msgId);

    void setStatusOnline(bool online);
    void setLayoutIcons();
    // 6 cards and 4 groups a page while the person panel is narrow, else 12 and 9.
    void applyPanelWidth();
    void showGroupPage(int index);
    void recountPersonPages();
    void sortCards();
    void deleteCards();
    void deleteCounts();
    void deletePersons();
    QString groupName(qint64 groupId) const;

    // state
    QPointer<DeviceIteminfo> m_currentDevice;
    QPointer<FaceOperateObj> m_boundHub;
    QMetaObject::Connection m_deviceGone;
    QTime m_OnDutyTime;
    QTime m_OffDutyTime;
    QList<int> m_selectedGroupIds;
    QList<QPointer<ktChannelData>> m_selectedChannels;
    qint64 m_currentGroupId = 0;
    QMap<qint64, QJsonArray> m_faceIdsByGroup;
    QJsonArray m_allFaceIds;
    QMap<qint64, GroupCountInfo *> m_groupCounts;
    QList<GroupCountInfo *> m_groupCountList;
    QMap<qint64, AttendancePersonRecord *> m_persons;
    QList<QJsonObject> m_faceInfos;
    QList<PersonCardInfo *> m_cards;
    int m_snapsRemaining = 0;
    int m_snapStartIndex = 0;
    QJsonArray m_detailIds;
    int m_detailsToFetch = 0;
    int m_detailChunk = 0;
    QList<qint64> m_pendingFaceIds;
    QTimer m_detailsTimer;
    int m_cardsPerPage = 6;
    int m_groupsPerPage = 4;
    int m_personPageCount = 0;
    int m_groupPageIndex = 0;
    bool m_layout4Active = true;

    // The walk goes by position through the groups it started with, so a
    // group id 0 or one chosen twice cannot restart it.
    QList<qint64> m_walkGroups;
    int m_walkPos = -1;
    QSet<qint64> m_walkFaceIds;
    bool m_chainRunning = false;
    bool m_restartPending = false;
    QString m_expectedMsgId;

    bool m_widgetVisible = false;
    std::unique_ptr<ktAttentdanceSceneTable> m_ownSceneTable;
    QTimer m_clockTimer;

    // form
    ktSelectDeviceLabel *m_pLabCustomName = nullptr;
    QLabel *m_pLabStatus = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnSetup = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLabel *m_pLabDate = nullptr;
    QLabel *m_pLabWeek = nullptr;
    ktAIsceneAttendancedata *m_pWidAllGroupdata = nullptr;
    ktAISceneScreen *m_pWidPreview = nullptr;
    QPushButton *m_pBtnRayout1 = nullptr;
    QPushButton *m_pBtnRayout4 = nullptr;
    QPushButton *m_pBtnSelectChn = nullptr;
    ktAISceneWidgetShow *m_pWidGroup = nullptr;
    SSToolButton *m_pBtnPrve_3 = nullptr;
    SSToolButton *m_pBtnNext_3 = nullptr;
    QPushButton *m_pBtnSelectGro = nullptr;
    ktAISceneWidgetShow *m_pWidFaceShow = nullptr;
    SSToolButton *m_pBtnPrve_2 = nullptr;
    SSToolButton *m_pBtnNext_2 = nullptr;
    QLineEdit *m_pEditPage_2 = nullptr;
    QLabel *m_pLabPage_2 = nullptr;
    QWidget *widget = nullptr;
    QWidget *widget_2 = nullptr;
    QWidget *widget_3 = nullptr;
};
