#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "widgets/dialogs/widget_dialogbase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class DeviceIteminfo;
class FaceOperateObj;
class KTFileDialog;
class QHBoxLayout;
class QProgressBar;
class QToolButton;
class SSToolButton;

// The arithmetic of a face database transfer, apart from the dialog.
namespace FaceDbTransfer {

// Both directions move the database in chunks of at most this many bytes.
constexpr qint64 ChunkBytes = 524288;

// Bytes to ask for next when received of size bytes are on disk; 0 when the
// whole database is there.
qint64 nextChunkSize(qint64 received, qint64 size);
// Share of size that done stands for, in whole percent; 100 for an empty
// database.
int percentOf(qint64 done, qint64 size);
// The device's digest against the local one, as hexadecimal text of either
// case.
bool digestMatches(const QString &deviceDigest, const QByteArray &localDigest);
// The offset the device asks for next is usable only when it moves forward
// from current and stays within the file.
bool importPosAcceptable(qint64 pos, qint64 current, qint64 size);
// The MD5 of a file as 32 upper-case hexadecimal digits, read in blocks;
// empty when the file cannot be read or cancelled is set on the way.
QString fileDigest(const QString &path, const std::atomic<bool> *cancelled = nullptr);

} // namespace FaceDbTransfer

// Copies the face database of one AI device to a local file (backup, mode 1)
// or sends a local database file into the device (import, any other mode)
// over "AI_maintainDB", one chunk at a time with one request outstanding, and
// checks the whole with MD5. The content of a Dialog_Base: it ends with 1 after
// a verified backup or an acknowledged import; the frame's close button ends
// it with -1 at any time.
class KTFaceConfigBackupDataBaseDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit KTFaceConfigBackupDataBaseDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~KTFaceConfigBackupDataBaseDialog() override;

    void setMode(int mode);
    int mode() const { return m_Mode; }

    // Tests answer the file dialogs in place of the user: the save dialog of a
    // backup gives the target path, the import file dialog fills its out fields.
    void setSaveFileChooser(const std::function<QString()> &chooser) { m_saveChooser = chooser; }
    void setFileChooser(const std::function<void(KTFileDialog &)> &chooser) { m_fileChooser = chooser; }

    QToolButton *selectButton() const { return m_pBtnSelPath; }
    SSToolButton *pauseButton() const { return m_pBtnCancel; }
    QProgressBar *progressBar() const { return m_ProgressBar; }
    bool isRunning() const { return m_bRunning; }
    bool requestOutstanding() const { return m_bOutstanding; }
    QString selectedPath() const { return m_SelPath; }
    // The last notice shown, for tests; empty until one is shown.
    QString lastNotice() const { return m_lastNotice; }
    // The transfer ended in a failure: the bar shows it in words, not as a
    // share done.
    bool hasFailed() const { return m_Stage == Stage::Failed; }
    // The wait on the outstanding request's answer.
    const DeviceReplyWait &replyWait() const { return m_ReplyWait; }

    void startUpLoad();

public slots:
    void OnBtnSelPathClick();
    void OnBtnCancelClick();
    void OnDBOperatRespondProcess(QJsonObject resObj);
    void OnSearchFail();
    void recvDevConnectStatus(int status, bool secondLogin, int Logintype);
    void OnBackupDBFinish();

private:
    void startBackup();
    void startImport();
    void requestNextBackupChunk();
    void onBackupChunk(const QJsonObject &data);
    void onStartUpload(const QJsonObject &data);
    void sendNextImportChunk();
    void OnDoingImport(const QJsonObject &data);
    void onImportDigest(const QString &digest);
    void onRequestFailed();
    void onReplyWaitFailed(DeviceFailure failure);
    // Takes the answer to the outstanding request: false when none was
    // outstanding (a late or repeated answer), which then changes nothing.
    bool takeReply();
    // Ends the transfer where it stands, tells the operator why (by text id,
    // or in words) and gives the select button back for another go.
    void stopWithFailure(int textId);
    void stopWithFailureText(const QString &text);
    // The bar as a share done, or as the failure's caption.
    void showProgress(int percent);
    void showFailedBar();
    void setRunIcon();
    void sendOperation(int opType, const QString &msgId, QJsonObject data = QJsonObject());
    void notify(int textId, NoticeKind kind);
    void notifyText(const QString &text, NoticeKind kind);
    FaceOperateObj *hub() const;

    // Where the transfer stands; each reply is taken only in its own stage.
    enum class Stage { Idle, Sizing, Hashing, Announcing, Transferring, Finishing, Done, Failed };

    QPointer<DeviceIteminfo> m_pDevice;
    int m_Mode = 2;
    Stage m_Stage = Stage::Idle;
    bool m_bRunning = false;
    // A request is on its way and its reply not yet handled: no other is sent.
    bool m_bOutstanding = false;
    // The transfer ended, by success or failure: late replies change nothing.
    bool m_bFinished = false;
    QString m_SelPath;
    QString m_ExpectedDigest;
    // Import: the digest announced to the device.
    QString m_ImportDigest;
    quint32 m_DataBaseSize = 0;
    // Backup: bytes received, written and hashed so far.
    quint32 m_Position = 0;
    // Backup: size of the chunk being asked for.
    qint32 m_ChunkSize = 0;
    qint32 m_RequestCount = 0;
    // Import: offset of the next chunk, as the device last reported it.
    qint32 m_FileSeek = 0;
    QFile m_SourceFile;
    // Bounds the wait on each request by its time-out and by the device
    // going away.
    DeviceReplyWait m_ReplyWait;
    QCryptographicHash m_BackupHash{QCryptographicHash::Md5};
    std::shared_ptr<std::atomic<bool>> m_hashCancelled;

    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *m_pBtnSelPath = nullptr;
    QProgressBar *m_ProgressBar = nullptr;
    SSToolButton *m_pBtnCancel = nullptr;

    std::function<QString()> m_saveChooser;
    std::function<void(KTFileDialog &)> m_fileChooser;
    QString m_lastNotice;
};
