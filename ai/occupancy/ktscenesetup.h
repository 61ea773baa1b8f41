#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/dialog_base.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;
class ktSceneChannelDelegate;
class ktSceneChannelModel;
class ktSceneGroupDelegate;
class ktSceneGroupModel;
class ktScenePopupWidget;
class sceneChannelHeaderView;
class sceneGroupHeaderView;

// The scene set-up page of the occupancy window (its fourth tab). It never
// asks the device for its configuration itself: the window sends Range and
// Get when a device is chosen or the page asks (getParamConfig) and hands the
// replies back; the advertising pictures go through the window's image cache.
// The page sends only the Set of Apply, built from what the two tables edited.
class ktSceneSetup : public QWidget
{
    Q_OBJECT
public:
    // First key "channel" or "group", then the entry key ("CH1", "Group1"),
    // then field name to value (or to range descriptor).
    using SceneMap = QMap<QString, QMap<QString, QVariantMap>>;
    // One half of a SceneMap: entry key to field name to value.
    using EntryMap = QMap<QString, QVariantMap>;

    // The widgets of the form, by their object names.
    struct Form
    {
        QGridLayout *gridLayout = nullptr;
        QVBoxLayout *verticalLayout_3 = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *m_labImageConfigration = nullptr;
        QHBoxLayout *horizontalLayout_4 = nullptr;
        QVBoxLayout *settingsColumn = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QLabel *m_labADvertiseMode = nullptr;
        QCheckBox *m_chkADvertiseMode = nullptr;
        QLabel *m_labKeepAspectRatic = nullptr;
        QCheckBox *m_chkKeepAspectRatic = nullptr;
        QHBoxLayout *horizontalLayout_3 = nullptr;
        QLabel *m_labSEQ = nullptr;
        QSpinBox *m_sboxTime = nullptr;
        QPushButton *m_btnImage = nullptr;
        QLabel *m_labDescribe = nullptr;
        QHBoxLayout *horizontalLayout_6 = nullptr;
        QLabel *m_labChannel = nullptr;
        QTableView *m_tableViewChannel = nullptr;
        QHBoxLayout *horizontalLayout_7 = nullptr;
        QLabel *m_labGroup = nullptr;
        QTableView *m_tableViewGroup = nullptr;
        QHBoxLayout *horizontalLayout_5 = nullptr;
        QPushButton *m_btnRefresh = nullptr;
        QPushButton *m_btnApply = nullptr;
    };

    explicit ktSceneSetup(QWidget *parent = nullptr);
    ~ktSceneSetup() override;

    // Empties what the page shows of the previous device.
    void resetPage();
    // The page holds the device guarded: a session deleted meanwhile reads
    // as none, and ends any dialog the page runs for it.
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device.data(); }
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm();

    // --- The configuration format, without a page.
    // The Range reply as the page keeps it; empty for an empty reply.
    static SceneMap readRangeReply(const QJsonObject &reply);
    // The values of a Get reply; the three advertising values go to the
    // pointers when given. Empty for an empty reply.
    static SceneMap readGetReply(const QJsonObject &reply, bool *adSwitch = nullptr,
                                 bool *adDisplayMode = nullptr, int *adSeqTime = nullptr);
    // The "data" of the Set: every stored field of the channel and group
    // entries in its own type, and the three advertising values.
    static QJsonObject buildSetData(const EntryMap &channels, const EntryMap &groups, bool adSwitch,
                                    bool adDisplayMode, int adSeqTime);
    // The first group entry (in key order) whose start of counting is later
    // than its end; an unreadable time counts as earlier than every valid
    // one. Empty when every group's hours may be sent.
    static QString firstGroupWithBadHours(const EntryMap &groups);
    // The first entry (in key order) whose field holds a capacity outside
    // what a scene takes (ktSceneChannelDelegate::CapacityLowest to
    // CapacityHighest). Empty when every capacity may be sent.
    static QString firstEntryWithBadCapacity(const EntryMap &entries, const QString &field);

    const SceneMap &rangeMap() const { return m_rangeMap; }
    const SceneMap &configMap() const { return m_configMap; }
    bool adSwitch() const { return m_adSwitch; }
    bool adDisplayMode() const { return m_adDisplayMode; }
    int adSeqTime() const { return m_adSeqTime; }
    bool isFilled() const { return m_filled; }

    // --- The parts, for tests.
    const Form &form() const { return *m_form; }
    ktSceneChannelModel *channelModel() const { return m_channelModel; }
    ktSceneGroupModel *groupModel() const { return m_groupModel; }
    ktSceneChannelDelegate *channelDelegate() const { return m_channelDelegate; }
    ktSceneGroupDelegate *groupDelegate() const { return m_groupDelegate; }
    sceneChannelHeaderView *channelHeader() const { return m_channelHeader; }
    sceneGroupHeaderView *groupHeader() const { return m_groupHeader; }
    ktScenePopupWidget *cameraPopup() const { return m_cameraPopup; }

    // --- Seams for tests; each defaults to the real service.
    using NoticeSink = std::function<void(const QString &text)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }
    // Answers in place of the dialogs the page runs (rule editor, alarm
    // pop-up, picture list); the content is deleted after it returns.
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

public slots:
    void saveCCSetup();
    void setPopupWidgetData(int group);
    void imageBtnClicked();
    void configChangeSlot();
    void channelCCSetupSlot(int ch);
    void channelCCAlarmSlot(int ch);
    void groupAlarmSetupSlot(int ch);

signals:
    void getParamConfig();
    void getImageSig(QWidget *widget);
    void addImageSig(QString imageName, QString imageData, QWidget *imageWidget);
    void deleteImageSig(QStringList imageName, QWidget *imageWidget);
    void imageConfigChange(bool advertising, bool stretch, int seconds);

private:
    void buildForm();
    void connectForm();
    void showNotice(int textId, NoticeKind kind);
    // The refusal of an entry, a text that names the allowed range.
    void refuse(const QString &text);
    // Runs content in the page's modal frame (or the test runner); before is
    // called once the frame shows, whileAlive after it closed while the
    // content still lives. Answers -1 without running anything when the
    // device is gone; a device lost while it runs ends the frame.
    int runDialog(QWidget *content, const QString &title, const std::function<void(int result)> &whileAlive = {},
                  const std::function<void()> &before = {});
    void alarmSetup(bool group, int row);
    void deviceGone();

    std::unique_ptr<Form> m_form;
    ktSceneGroupModel *m_groupModel = nullptr;
    sceneGroupHeaderView *m_groupHeader = nullptr;
    ktSceneGroupDelegate *m_groupDelegate = nullptr;
    ktSceneChannelModel *m_channelModel = nullptr;
    sceneChannelHeaderView *m_channelHeader = nullptr;
    ktSceneChannelDelegate *m_channelDelegate = nullptr;
    ktScenePopupWidget *m_cameraPopup = nullptr;
    QPointer<DeviceIteminfo> m_device;
    QMetaObject::Connection m_deviceGoneConnection;
    QPointer<Dialog_Base> m_dialog;
    SceneMap m_rangeMap;
    SceneMap m_configMap;
    bool m_adSwitch = false;
    bool m_adDisplayMode = false;
    int m_adSeqTime = -1;
    bool m_filled = false;
    NoticeSink m_noticeSink;
    DialogRunner m_runDialog;
};
