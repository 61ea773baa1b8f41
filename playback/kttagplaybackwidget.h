#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPair>
#include <QPointer>
#include <QString>

class DeviceIteminfo;
class KTTagdelegate;
class KTXPComboBox;
class QLabel;
class QTableView;
class QTimer;
class SSPushButton;
class WaitingDialog;
class Widget_Playback_Fisheye;
class ktChannelData;
class tagInfoModel;
struct PlaybackTagInfo;

// The dialog content that plays the recording around a playback tag: the
// page's tag list beside a single playback window, with how long before and
// after the tag moment to play. From the list the user plays another tag,
// renames one or deletes one; the page's model follows the device's replies.
class KTTagPlayBackWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTTagPlayBackWidget(QWidget *parent = nullptr);
    ~KTTagPlayBackWidget() override;

    // Must follow the constructor before any other call.
    void attach(tagInfoModel *model, DeviceIteminfo *device);
    void playSpan(ktChannelData *channel, const QDateTime &begin, const QDateTime &end);
    // Later searches inside the dialog no longer reach whoever opened it.
    void detachRecSuccess();

    // Tests answer the name and confirm dialogs in place of the user.
    void setDialogRunner(const DialogRunner &runner) { runDialog = runner; }
    void setWaitTimeout(int ms);

    Widget_Playback_Fisheye *playbackWindow() const { return widget; }
    QTableView *tableView() const { return m_tableView; }
    KTXPComboBox *preBox() const { return Precombox; }
    KTXPComboBox *postBox() const { return Postcombox; }
    bool isWaiting() const { return !waitDialog.isNull(); }
    QTimer *waitTimerOf() const { return waitTimer; }

    // The span around moment: pre seconds before it to post seconds after.
    static QPair<QDateTime, QDateTime> spanAround(const QDateTime &moment, int preSeconds, int postSeconds);
    // The channel a tag was taken on, if the device tree still holds it.
    static ktChannelData *channelOfTag(const PlaybackTagInfo &tag);

    int pendingTagId = 0;
    QString pendingTagName;

signals:
    void sendRecSuccess(bool bres);
    void sendModify(QString TagName, int Row);

public slots:
    void OperateResult(int Row, int Col);
    void OperateResult(int Row);
    void AnalyDelTag(int index, QJsonObject obj, int res);
    void AnalyModify(int index, QJsonObject obj, int res);
    void StartWaitForDialg();
    void StopWaitForDialg();
    void resetPlayVideo();

private:
    void buildForm();
    void tagReplyArrived();

    tagInfoModel *model = nullptr;
    QPointer<DeviceIteminfo> device;
    // The wait may go with the window it is modal to.
    QPointer<WaitingDialog> waitDialog;
    QTimer *waitTimer = nullptr;
    int waitTimeoutMs = 60000;
    KTTagdelegate *delegate = nullptr;
    DialogRunner runDialog;

    QTableView *m_tableView = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    KTXPComboBox *Precombox = nullptr;
    KTXPComboBox *Postcombox = nullptr;
    SSPushButton *m_PlayRecordbtn = nullptr;
    Widget_Playback_Fisheye *widget = nullptr;
};
