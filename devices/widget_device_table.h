#pragma once

#include "core/noticekind.h"
#include "remote/ktremoteparametersetting.h"
#include "remote/ktwebpage.h"
#include "services/ktequipmenttable.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class DeviceListTransfer;
class DeviceReplyWait;
class DevicePasswordPolicy;
class DevicePasswordSecurity;
class DeviceRecoveryContext;
class KTEquipment;
class KTEquipmentDelegate;
class KTEquipmentHeadView;
class KTEquipmentModel;
class QDomDocument;
class QDomElement;
namespace DeviceListReader {
struct Element;
}
class QPushButton;
class QTableView;
class recoverPswUsePage;

// The table of all configured devices: add, delete, reconnect, modify and
// configure them. New devices are registered here: their group and channel
// nodes are built, stored with the device in one database task, and put into
// the tree and the device list when the database reports them stored.
// Row buttons report a row; the row becomes the device's id before any
// dialog opens, and the operation acts on that id.
// The device list file: export writes every device, group and channel;
// import adds what is not configured yet (devices recognised by address and
// port or P2P id are skipped, taken names get "(n)") through the tree's import.
class widget_device_table : public QWidget
{
    Q_OBJECT
public:
    explicit widget_device_table(QWidget *parent = nullptr);
    ~widget_device_table() override;

    void addFoundDevices(const QList<KTEquipment *> &rows, QPoint centre);
    void registerNewDevice(DeviceIteminfo *session);
    // What storing a new device writes: the session, its group under the
    // root group and one channel per channel of the session, named and
    // streamed as the table names them. The caller owns the nodes.
    static PendingDevice newDeviceEntry(DeviceIteminfo *session);
    void closeRemoteWindows();

    // Runs a dialog content in a counted, modal frame with the title; returns
    // the frame's result and hands out its result object. Tests replace it.
    using DialogRunner = std::function<int(QWidget *content, const QString &title, QObject **result)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    // The device list file's dialogs: save true asks for the export's
    // target, false for the file to import; an empty path cancels. Tests
    // choose the path.
    using FileChooser = std::function<QString(bool save)>;
    void setFileChooser(const FileChooser &chooser);

    // Reads the elements of a device list file into the import's working
    // set and hands it to the tree's import. The elements are read over
    // several turns of the event loop; importDevice reads the file on a
    // worker thread first.
    void importDeviceList(const QVector<DeviceListReader::Element> &elements);
    // A file is being parsed or read: a second import waits for the end.
    bool isReadingDeviceList() const;
    // The Groups and Channels elements of an export, custom groups left out.
    void exportGroupsAndChannels(QDomDocument &document, QDomElement root);
    // Groups below the own group of a skipped device, in the list being
    // read: a device's own group moves under the root, any other goes (and
    // so do the groups below it).
    void resolveDroppedGroups();

    QTableView *tableView() const { return m_tableView; }
    KTEquipmentHeadView *headerView() const { return m_headView; }
    KTEquipmentDelegate *delegate() const { return m_delegate; }
    // New devices are being stored, or their channels' alarm settings written.
    bool storingDevices() const
    {
        return !m_pending.isEmpty() || !m_storing.isEmpty() || !m_writingDefaults.isEmpty();
    }
    ktWebPage *webPage() const { return m_webPage; }
    ktRemoteParameterSetting *onvifWindow() const { return m_onvifWindow; }

    // The device password flows of a row: the first password of a device
    // that still has its factory password (with the recovery set-up after
    // it), and the reset of a forgotten password through recovery. Every
    // request goes through the device's own HTTP client; each reply handler
    // lets go of its signal at once, so a later attempt never finds a second
    // connection. A stored password changes only on the device's "success".
    // Asks the row's device for its public key: mode 0 for a first
    // password, 2 for a reset.
    void requestTransKey(int row, int mode);
    // Asks the row's device for the salt of the answer hashes.
    void requestRecoverySalt(int row);
    // Shows the reset page with a copy of what the device told; on accept
    // sends the reset.
    void openRecoveryResetPage(DeviceIteminfo *session);

public slots:
    void addDevice();
    void deleteSelectedInfo();
    void exportDevice();
    void importDevice();
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void RemoteSetting(int row);
    void getP2PID(int row);
    void upgradeDevSlot(int row);
    void getFirstLoginInfo(int row);
    void reconnectSlot(int row);
    void recvRecoverPwdSlot(int row);
    void sortByColumnRes(int column);
    void SendSetPassWord(int Row);
    void retryDeletion();

    void recvGetPasswordResSlot(int index, QJsonObject obj, int res);
    void recvBasexForInitPwd(int index, QJsonObject obj, int res);
    void recoverPasswordSetSlot(int index, QJsonObject obj, int res);
    void recvRecoverPswRange(int index, QJsonObject obj, int res);
    void recvPbkSetRecoverPwd(int index, QJsonObject obj, int res);
    void recvSetRecoverPwdSlot(int index, QJsonObject obj, int res);
    void recvRecoverPswAuthRange(int index, QJsonObject obj, int res);
    void recvRecoverPswAuth(int index, QJsonObject obj, int res);
    void recvBasexForRecoverSetPwd(int index, QJsonObject obj, int res);
    void recvSaltForRecoverSetAnswer(int index, QJsonObject obj, int res);
    void recvPasswordRuleForUseRecoverPwd(int index, QJsonObject obj, int res);
    void recvRecoverPswAuthSet(int index, QJsonObject obj, int res);
    // The reset did not go through: the open reset page says why and keeps
    // what was typed; without the page a notice does.
    void resetFailed(const QString &text);

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    void UpdataChannelTable(const QModelIndex &index);

protected:
    void customEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    // Sizes the columns to their headers and cells within the table's width.
    void resizeColumns();
    void scheduleColumnFit();
    // beforeClose runs after the dialog ended, while its content still exists.
    int runDialog(QWidget *content, const QString &title, QObject **result = nullptr,
                  const std::function<void()> &beforeClose = {});
    bool confirm(const QString &text, const QString &title);
    // Hands the registered devices to the database as one batch.
    void storeRegistered();
    void devicesStored(QMap<int, PendingDevice> batch);
    void emitWaitAtTable();

    // The password flows' helpers.
    // The device a reply came from (its sender, taken before the handler
    // lets go of the signal) when it is the one the flow runs for.
    DeviceIteminfo *flowSession(DeviceIteminfo *session, qulonglong flowId) const;
    int rowOf(qulonglong id) const;
    // Posts one password request through the session's HTTP client; false
    // when the session has none.
    bool postPasswordRequest(DeviceIteminfo *session, int index, const QJsonObject &body);
    void firstLoginReplyCounted();
    void startRecoverySetup(DeviceIteminfo *session);
    // Ends a first password: a device that waited for it logs in with it.
    void finishFirstPassword();
    void openRecoverySetupPage(DeviceIteminfo *session);
    void recoveryReplyCounted(DeviceIteminfo *session);
    void showPasswordNotice(const QString &text, NoticeKind kind);

    QPushButton *m_pbtnExportDevice = nullptr;
    QPushButton *m_pbtnImportDevice = nullptr;
    QPushButton *m_pbtnAddDevice = nullptr;
    QPushButton *m_pdeleteDevice = nullptr;
    QTableView *m_tableView = nullptr;
    KTEquipmentHeadView *m_headView = nullptr;
    KTEquipmentDelegate *m_delegate = nullptr;
    KTEquipmentModel *m_model = nullptr;
    // Registered, not yet handed to the database.
    QMap<int, PendingDevice> m_pending;
    // Batches handed to the database, oldest first: its answers come in that
    // order, and each answer speaks for its own batch only.
    QList<QMap<int, PendingDevice>> m_storing;
    // Sizes of the stored batches whose alarm settings are being written:
    // more than 30 devices log in through the queue.
    QList<int> m_writingDefaults;
    QPointer<ktWebPage> m_webPage;
    QPointer<ktRemoteParameterSetting> m_onvifWindow;
    DialogRunner m_runDialog;
    bool m_columnFitPending = false;
    // The device list file's export and import, and the import's working set.
    std::unique_ptr<DeviceListTransfer> m_listFile;

    // The password flows: the device each runs for (by id, so a re-sorted
    // table does not change it) and its reply count.
    qulonglong m_firstLoginId = 0;
    int m_firstLoginCount = 0;
    qulonglong m_recoveryId = 0;
    int m_recoveryCount = 0;
    // The password the user accepted, stored into the session only once
    // the device confirmed it.
    QString m_pendingPassword;
    // The reset page while it waits for the device's answer to its reset,
    // and that wait.
    QPointer<recoverPswUsePage> m_resetPage;
    DeviceReplyWait *m_resetWait = nullptr;
    // A device that logs in with its first password once the exchange ends.
    qulonglong m_reloginId = 0;
    std::unique_ptr<DevicePasswordPolicy> m_passwordPolicy;
    std::unique_ptr<DeviceRecoveryContext> m_recoveryContext;
    std::unique_ptr<DevicePasswordSecurity> m_passwordSecurity;
};
