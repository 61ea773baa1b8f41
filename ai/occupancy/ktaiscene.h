#pragma once

#include "core/noticekind.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class DeviceWatch;
class KTFaceDevBtn;
class QGridLayout;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class WaitingDialog;
class ktSceneGroupChannel;
class ktSceneSearch;
class ktSceneSetup;

// The occupancy window, page 20 of the main window. On the left the AI
// recorders that offer the occupancy scenario; on the right three pages for
// the chosen one: live counters over video (channel and group tabs),
// statistics search and scene set-up. The window owns what concerns the
// recorder as a whole: which one is bound, the real-time poll, the routing of
// every occupancy reply to its page by request index, the one wait dialog the
// pages share, and the cache of the recorder's advertising pictures.
//
// The wait dialog is modal to the window but runs no event loop of its own:
// every call that opens it returns at once, so the window may close while it
// is up without anything returning into a deleted page.
class ktAIScene : public QWidget
{
    Q_OBJECT
public:
    // The widgets of the form, by their object names.
    struct Form
    {
        QGridLayout *gridLayout = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QListWidget *m_pListGroup = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *tabLayout = nullptr;
        KTFaceDevBtn *m_pBtnChannel = nullptr;
        KTFaceDevBtn *m_pBtnGroup = nullptr;
        KTFaceDevBtn *m_pBtnSearch = nullptr;
        KTFaceDevBtn *m_pBtnSetup = nullptr;
        QStackedWidget *stackedWidget = nullptr;
        QWidget *m_pGroupChanelScene = nullptr;
        QWidget *m_pSearchScene = nullptr;
        QWidget *m_pSetupScene = nullptr;
    };

    // The tabs, in the order of their buttons.
    enum Tab { TabChannel = 0, TabGroup = 1, TabSearch = 2, TabSetup = 3 };

    static constexpr int PollMs = 30000;
    static constexpr int WaitMs = 480000;

    explicit ktAIScene(QWidget *parent = nullptr);
    ~ktAIScene() override;

    // Shows or hides the live page's floating overlay windows as the main
    // window's page changes.
    void setWidgetVisible(bool visible);
    bool isWidgetVisible() const { return m_widgetVisible; }

    // Asks the device for the day's hourly counts of the channels and groups
    // of a real-time reply.
    void requestDayStatistics(const QJsonObject &obj);
    void handleImageListReply(const QJsonObject &obj);
    void handleImageDataReply(const QJsonObject &obj);
    void handleImageAddReply(const QJsonObject &obj);
    void handleDeleteImageReply(const QJsonObject &obj);

    void selectTab(int tab);
    int currentTab() const { return m_currentTab; }

    // --- State, for the pages and tests.
    const Form &form() const { return *m_form; }
    ktSceneGroupChannel *groupChannelPage() const { return m_groupChannel; }
    ktSceneSearch *searchPage() const { return m_search; }
    ktSceneSetup *setupPage() const { return m_setup; }
    DeviceIteminfo *currentDevice() const;
    // The current device counts as online for the requests.
    bool isCurrentOnline() const;
    WaitingDialog *waitDialog() const;
    QTimer *waitTimer() const { return m_waitTimer; }
    QTimer *pollTimer() const { return m_pollTimer; }
    // Advertising pictures by name: the base64 text of each file as bytes.
    const QMap<QString, QByteArray> &imageCache() const { return m_imageCache; }
    const QStringList &imageQueue() const { return m_imageQueue; }
    QWidget *imageWidget() const { return m_imageWidget.data(); }
    // The 64-bit device id a list row names (0 for none).
    static quint64 deviceIdOf(const QListWidgetItem *item);
    // A device the list shows.
    static bool listsDevice(const DeviceIteminfo *dev);

    // --- Seams for tests; each defaults to the real service.
    using NoticeSink = std::function<void(const QString &text)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }
    // The poll's period (30000 ms) and the wait dialog's limit (480000 ms).
    void setPollInterval(int ms);
    void setWaitMs(int ms) { m_waitMs = ms; }
    int waitMs() const { return m_waitMs; }
    // Hands the image widget a copy of the cache (ktSceneImageWidget::setImages
    // by default).
    using ImageSink = std::function<void(QWidget *widget, const QMap<QString, QByteArray> &images)>;
    void setImageSink(ImageSink sink) { m_imageSink = std::move(sink); }

public slots:
    void OnSingleClicked(QListWidgetItem *item);
    void updataDevLogin();
    void getCCScenario();
    void getCCSetupData();
    void getImageSlot(QWidget *widget);
    void getSingleImage();
    void addImageSlot(QString imageName, QString imageData, QWidget *imageWidget);
    void deleteImageSlot(QStringList imageName, QWidget *imageWidget);
    void recHttpResp(int index, QJsonObject obj, int res);
    void startWaitForDialg(QWidget *pParent);
    void stopWaitForDialg();
    void windowBaseMoveRes();
    // The device is being deleted: nothing of it is kept (the binding and
    // poll when it is current, the pages' references, the cells' streams).
    void onDeviceDeleted(qulonglong id);

private:
    // The list without the device being deleted, which the device model
    // still holds while it announces the deletion.
    void fillDeviceList(quint64 leavingId, bool leaving);
    void buildForm();
    void connectForm();
    void showNotice(int textId, NoticeKind kind);
    void showNoticeText(const QString &text, NoticeKind kind);
    void bindDevice(DeviceIteminfo *dev);
    void unbindDevice();
    // The current device's counters, set-up and statistics are read anew.
    void startOnDevice(DeviceIteminfo *dev);
    void onDeviceLost();
    void onDeviceBack();
    void giveImagesToWidget();
    void finishImageFetch();

    std::unique_ptr<Form> m_form;
    ktSceneGroupChannel *m_groupChannel = nullptr;
    ktSceneSearch *m_search = nullptr;
    ktSceneSetup *m_setup = nullptr;
    QPointer<WaitingDialog> m_waitDialog;
    QTimer *m_waitTimer = nullptr;
    QTimer *m_pollTimer = nullptr;
    int m_waitMs = WaitMs;
    // Not owned; follows the session's destruction.
    QPointer<DeviceIteminfo> m_curDev;
    // Follows the current device's session: the live page shows its counts
    // as not current while it is away, and reads them again when it is back.
    DeviceWatch *m_watch = nullptr;
    bool m_bound = false;
    QPointer<QWidget> m_imageWidget;
    QString m_pendingImageName;
    QByteArray m_pendingImageData;
    QStringList m_imageQueue;
    QMap<QString, QByteArray> m_imageCache;
    int m_currentTab = TabChannel;
    bool m_widgetVisible = false;
    NoticeSink m_noticeSink;
    ImageSink m_imageSink;
};
