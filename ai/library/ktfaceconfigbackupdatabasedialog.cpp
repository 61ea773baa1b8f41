#include "ai/library/ktfaceconfigbackupdatabasedialog.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QtConcurrent>

#include <limits>

namespace FaceDbTransfer {

qint64 nextChunkSize(qint64 received, qint64 size)
{
    if (received >= size)
        return 0;
    return qMin(ChunkBytes, size - received);
}

int percentOf(qint64 done, qint64 size)
{
    if (size <= 0)
        return 100;
    return int(qBound<qint64>(0, done, size) * 100 / size);
}

bool digestMatches(const QString &deviceDigest, const QByteArray &localDigest)
{
    return !deviceDigest.isEmpty()
           && deviceDigest.compare(QString::fromLatin1(localDigest), Qt::CaseInsensitive) == 0;
}

bool importPosAcceptable(qint64 pos, qint64 current, qint64 size)
{
    return pos > current && pos <= size;
}

QString fileDigest(const QString &path, const std::atomic<bool> *cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 size = file.size();
    qint64 read = 0;
    while (read < size && !file.atEnd()) {
        if (cancelled != nullptr && cancelled->load())
            return QString();
        const QByteArray block = file.read(4096);
        if (block.isEmpty())
            break;
        hash.addData(block);
        read += block.size();
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

} // namespace FaceDbTransfer

namespace {

const QString msgGet = QStringLiteral("DataBase_Get_Zelvo");
const QString msgBackup = QStringLiteral("DataBase_Backup_Zelvo");
const QString msgStartUpload = QStringLiteral("DataBase_StartUpload_Zelvo");
const QString msgDoingImport = QStringLiteral("DataBase_DoingImport_Zelvo");
const QString msgStopImport = QStringLiteral("DataBase_StopImport_Zelvo");

// Failure notices of the transfer.
constexpr int textChunkRefused = 1964;
constexpr int textDigestMismatch = 1965;
constexpr int textImportRefused = 1966;
constexpr int textBadPosition = 1967;
constexpr int textImportWord = 2156;
constexpr int textBackupWord = 2157;
constexpr int textImportFailedBar = 2158;
constexpr int textBackupFailedBar = 2159;
constexpr int textImportChunkLost = 2160;

// Element 0 of an array member; a missing element reads as 0.
qint64 firstOf(const QJsonObject &data, const QString &key)
{
    const QJsonValue value = data.value(key);
    if (value.isArray())
        return qint64(value.toArray().at(0).toDouble());
    return qint64(value.toDouble());
}

} // namespace

KTFaceConfigBackupDataBaseDialog::KTFaceConfigBackupDataBaseDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_pDevice(device)
{
    setObjectName(QStringLiteral("KTFaceConfigBackupDataBaseDialog"));
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pBtnSelPath = new QToolButton(this);
    m_pBtnSelPath->setObjectName(QStringLiteral("compareOPBtn"));
    m_pBtnSelPath->setText(LanguageTable::text(1181));
    m_ProgressBar = new QProgressBar(this);
    m_ProgressBar->setObjectName(QStringLiteral("m_ProgressBar"));
    m_ProgressBar->setRange(0, 100);
    m_pBtnCancel = new SSToolButton(this, false);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(24, 24);
    horizontalLayout->addWidget(m_pBtnSelPath);
    horizontalLayout->addWidget(m_ProgressBar, 1);
    horizontalLayout->addWidget(m_pBtnCancel);
    setFixedSize(400, 40);

    connect(m_pBtnSelPath, &QToolButton::clicked, this, &KTFaceConfigBackupDataBaseDialog::OnBtnSelPathClick);
    connect(m_pBtnCancel, &QToolButton::clicked, this, &KTFaceConfigBackupDataBaseDialog::OnBtnCancelClick);
    m_ProgressBar->setValue(0);
    m_pBtnSelPath->setEnabled(true);
    m_pBtnCancel->setEnabled(false);
    setRunIcon();
    connect(&m_ReplyWait, &DeviceReplyWait::failed, this, &KTFaceConfigBackupDataBaseDialog::onReplyWaitFailed);
}

KTFaceConfigBackupDataBaseDialog::~KTFaceConfigBackupDataBaseDialog()
{
    // A digest still being taken stops at its next block.
    if (m_hashCancelled)
        m_hashCancelled->store(true);
}

void KTFaceConfigBackupDataBaseDialog::setMode(int mode)
{
    m_Mode = mode;
}

FaceOperateObj *KTFaceConfigBackupDataBaseDialog::hub() const
{
    return m_pDevice != nullptr ? m_pDevice->m_FaceOperate : nullptr;
}

void KTFaceConfigBackupDataBaseDialog::notify(int textId, NoticeKind kind)
{
    notifyText(LanguageTable::text(textId), kind);
}

void KTFaceConfigBackupDataBaseDialog::notifyText(const QString &text, NoticeKind kind)
{
    m_lastNotice = text;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(m_lastNotice, kind);
}

void KTFaceConfigBackupDataBaseDialog::showProgress(int percent)
{
    if (m_ProgressBar->property("failed").toBool()) {
        m_ProgressBar->setProperty("failed", false);
        m_ProgressBar->style()->unpolish(m_ProgressBar);
        m_ProgressBar->style()->polish(m_ProgressBar);
    }
    m_ProgressBar->resetFormat();
    m_ProgressBar->setValue(percent);
}

void KTFaceConfigBackupDataBaseDialog::showFailedBar()
{
    // A failed transfer is not a share of a success: no bar, its caption in
    // words, in the failure look of the style sheet.
    m_ProgressBar->setValue(0);
    m_ProgressBar->setFormat(LanguageTable::text(m_Mode == 1 ? textBackupFailedBar : textImportFailedBar));
    m_ProgressBar->setProperty("failed", true);
    m_ProgressBar->style()->unpolish(m_ProgressBar);
    m_ProgressBar->style()->polish(m_ProgressBar);
}

void KTFaceConfigBackupDataBaseDialog::setRunIcon()
{
    const QString sprite = m_bRunning ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play");
    m_pBtnCancel->setStateImage(skinImagePath(sprite, true, QStringLiteral("svg")), 3, 48, 6, 0);
}

void KTFaceConfigBackupDataBaseDialog::sendOperation(int opType, const QString &msgId, QJsonObject data)
{
    data.insert(QStringLiteral("OpType"), opType);
    m_bOutstanding = true;
    m_ReplyWait.start(m_pDevice, FaceOperateObj::RequestTimeoutSeconds * 1000);
    qCDebug(lcFaceId) << "face database request:" << msgId << "pos" << data.value(QLatin1String("Pos")).toDouble()
                      << "size" << data.value(QLatin1String("Size")).toDouble();
    // The dialog tells this request's failures: the hub adds none.
    FaceOperateObj::sendToDevice(m_pDevice, FaceOperateObj::makeEnvelope(QStringLiteral("AI_maintainDB"), msgId, data),
                                 103, &m_ReplyWait);
}

bool KTFaceConfigBackupDataBaseDialog::takeReply()
{
    if (!m_bOutstanding)
        return false;
    m_bOutstanding = false;
    m_ReplyWait.finish();
    return true;
}

void KTFaceConfigBackupDataBaseDialog::stopWithFailure(int textId)
{
    stopWithFailureText(LanguageTable::text(textId));
}

void KTFaceConfigBackupDataBaseDialog::stopWithFailureText(const QString &text)
{
    m_Stage = Stage::Failed;
    m_bRunning = false;
    m_bOutstanding = false;
    m_ReplyWait.cancel();
    m_SourceFile.close();
    m_pBtnCancel->setEnabled(false);
    // The operator may pick another file, or the same one again.
    m_pBtnSelPath->setEnabled(true);
    setRunIcon();
    showFailedBar();
    notifyText(text, NoticeKind::Failure);
}

void KTFaceConfigBackupDataBaseDialog::OnBtnSelPathClick()
{
    if (m_Mode == 1)
        startBackup();
    else
        startImport();
}

void KTFaceConfigBackupDataBaseDialog::startBackup()
{
    QString path;
    if (m_saveChooser)
        path = m_saveChooser();
    else
        path = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.db"));
    if (path.isEmpty()) {
        notify(112, NoticeKind::Failure);
        return;
    }
    m_SelPath = path;
    m_RequestCount = 0;
    showProgress(0);
    m_pBtnSelPath->setEnabled(false);
    m_pBtnCancel->setEnabled(true);
    m_bRunning = true;
    setRunIcon();

    FaceOperateObj *faces = hub();
    if (faces == nullptr) {
        stopWithFailure(1296);
        return;
    }
    disconnect(m_pDevice, &DeviceIteminfo::AttendanceSearchFail, this, &KTFaceConfigBackupDataBaseDialog::OnSearchFail);
    connect(m_pDevice, &DeviceIteminfo::AttendanceSearchFail, this, &KTFaceConfigBackupDataBaseDialog::OnSearchFail);
    disconnect(faces, &FaceOperateObj::DBOperatRespondProcess, this,
               &KTFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess);
    connect(faces, &FaceOperateObj::DBOperatRespondProcess, this,
            &KTFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess);
    disconnect(faces, &FaceOperateObj::Req_Failed, this, &KTFaceConfigBackupDataBaseDialog::onRequestFailed);
    connect(faces, &FaceOperateObj::Req_Failed, this, &KTFaceConfigBackupDataBaseDialog::onRequestFailed);
    disconnect(m_pDevice, &DeviceIteminfo::sendConnectStatus, this,
               &KTFaceConfigBackupDataBaseDialog::recvDevConnectStatus);
    connect(m_pDevice, &DeviceIteminfo::sendConnectStatus, this,
            &KTFaceConfigBackupDataBaseDialog::recvDevConnectStatus);

    QFile target(m_SelPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        stopWithFailure(1424);
        return;
    }
    target.close();
    m_BackupHash.reset();
    m_Position = 0;
    m_Stage = Stage::Sizing;
    sendOperation(0, msgGet);
}

void KTFaceConfigBackupDataBaseDialog::requestNextBackupChunk()
{
    if (m_Stage != Stage::Transferring || m_bOutstanding)
        return;
    if (m_Position >= m_DataBaseSize) {
        OnBackupDBFinish();
        return;
    }
    if (!m_bRunning)
        return;
    // Asked from the bytes on disk, so a lost reply or a pause never shifts
    // the range.
    m_ChunkSize = qint32(FaceDbTransfer::nextChunkSize(m_Position, m_DataBaseSize));
    ++m_RequestCount;
    sendOperation(1, msgBackup,
                  QJsonObject{{QStringLiteral("Pos"), qint64(m_Position)}, {QStringLiteral("Size"), m_ChunkSize}});
}

void KTFaceConfigBackupDataBaseDialog::OnBackupDBFinish()
{
    if (m_Mode != 1 || m_Stage != Stage::Transferring || m_Position < m_DataBaseSize)
        return;
    if (!FaceDbTransfer::digestMatches(m_ExpectedDigest, m_BackupHash.result().toHex())) {
        qCDebug(lcFaceId) << "face database backup: digest differs," << m_Position << "bytes";
        stopWithFailure(textDigestMismatch);
        return;
    }
    m_Stage = Stage::Done;
    m_bRunning = false;
    m_pBtnCancel->setEnabled(false);
    showProgress(100);
    emit doneRequest(ResultAccepted, nullptr);
}

void KTFaceConfigBackupDataBaseDialog::onBackupChunk(const QJsonObject &data)
{
    if (m_Stage != Stage::Transferring || !takeReply())
        return;
    const QByteArray chunk = QByteArray::fromBase64(data.value(QLatin1String("Data")).toString().toLatin1());
    if (firstOf(data, QStringLiteral("Result")) != 0 || chunk.isEmpty() || chunk.size() > m_ChunkSize
        || qint64(m_Position) + chunk.size() > qint64(m_DataBaseSize)) {
        qCDebug(lcFaceId) << "face database backup: chunk refused at" << m_Position << "got" << chunk.size() << "bytes";
        stopWithFailure(textChunkRefused);
        return;
    }
    QFile target(m_SelPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Append) || target.write(chunk) != chunk.size()) {
        stopWithFailure(1318);
        return;
    }
    target.close();
    m_BackupHash.addData(chunk);
    m_Position += quint32(chunk.size());
    showProgress(FaceDbTransfer::percentOf(m_Position, m_DataBaseSize));
    requestNextBackupChunk();
}

void KTFaceConfigBackupDataBaseDialog::startImport()
{
    KTFileDialog chooser(this);
    chooser.fileMode = int(QFileDialog::ExistingFiles);
    chooser.nameFilter = QStringLiteral("*.db");
    chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (m_fileChooser)
        m_fileChooser(chooser);
    else
        chooser.exec();
    if (chooser.selectedFiles.size() != 1) {
        notify(1317, NoticeKind::Failure);
        return;
    }
    showProgress(0);
    m_Stage = Stage::Idle;
    m_pBtnSelPath->setEnabled(false);
    m_pBtnCancel->setEnabled(true);
    m_SelPath = chooser.selectedFiles.first();
    m_SourceFile.close();
    m_SourceFile.setFileName(m_SelPath);
    if (!m_SourceFile.open(QIODevice::ReadOnly)) {
        qCDebug(lcFaceId) << "file open error";
        stopWithFailure(1318);
        return;
    }
    m_bRunning = true;
    setRunIcon();
    startUpLoad();
}

void KTFaceConfigBackupDataBaseDialog::startUpLoad()
{
    if (m_pDevice == nullptr || !m_pDevice->isOnline()) {
        stopWithFailure(1310);
        return;
    }
    FaceOperateObj *faces = hub();
    if (faces == nullptr) {
        stopWithFailure(1296);
        return;
    }
    disconnect(faces, &FaceOperateObj::DBOperatRespondProcess, this,
               &KTFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess);
    connect(faces, &FaceOperateObj::DBOperatRespondProcess, this,
            &KTFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess);
    disconnect(faces, &FaceOperateObj::Req_Failed, this, &KTFaceConfigBackupDataBaseDialog::onRequestFailed);
    connect(faces, &FaceOperateObj::Req_Failed, this, &KTFaceConfigBackupDataBaseDialog::onRequestFailed);

    const qint64 size = m_SourceFile.size();
    if (size > std::numeric_limits<qint32>::max()) {
        stopWithFailure(textImportRefused);
        return;
    }
    m_DataBaseSize = quint32(size);
    qCDebug(lcFaceId) << "face database import:" << m_DataBaseSize << "bytes";
    // A large database takes a while to hash: off the GUI thread.
    m_Stage = Stage::Hashing;
    if (m_hashCancelled)
        m_hashCancelled->store(true);
    m_hashCancelled = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> cancelled = m_hashCancelled;
    const QString path = m_SelPath;
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        onImportDigest(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path, cancelled] { return FaceDbTransfer::fileDigest(path, cancelled.get()); }));
}

void KTFaceConfigBackupDataBaseDialog::onImportDigest(const QString &digest)
{
    if (m_Stage != Stage::Hashing)
        return;
    if (digest.isEmpty()) {
        stopWithFailure(1318);
        return;
    }
    m_ImportDigest = digest;
    m_Stage = Stage::Announcing;
    sendOperation(2, msgStartUpload,
                  QJsonObject{{QStringLiteral("FileSize"), qint64(m_DataBaseSize)}, {QStringLiteral("MD5"), digest}});
}

void KTFaceConfigBackupDataBaseDialog::onStartUpload(const QJsonObject &data)
{
    if (m_Stage != Stage::Announcing || !takeReply())
        return;
    if (firstOf(data, QStringLiteral("Result")) != 0) {
        qCDebug(lcFaceId) << "face database import start failed";
        stopWithFailure(textImportRefused);
        return;
    }
    const qint64 pos = firstOf(data, QStringLiteral("Pos"));
    if (pos < 0 || pos > qint64(m_DataBaseSize)) {
        stopWithFailure(textBadPosition);
        return;
    }
    m_FileSeek = qint32(pos);
    m_Stage = Stage::Transferring;
    sendNextImportChunk();
}

void KTFaceConfigBackupDataBaseDialog::sendNextImportChunk()
{
    if (m_Stage != Stage::Transferring || m_bOutstanding || !m_bRunning)
        return;
    if (qint64(m_FileSeek) >= qint64(m_DataBaseSize)) {
        m_Stage = Stage::Finishing;
        sendOperation(4, msgStopImport);
        return;
    }
    if (!m_SourceFile.seek(m_FileSeek)) {
        stopWithFailure(1318);
        return;
    }
    const QByteArray chunk = m_SourceFile.read(FaceDbTransfer::ChunkBytes);
    if (chunk.isEmpty()) {
        stopWithFailure(1318);
        return;
    }
    sendOperation(3, msgDoingImport,
                  QJsonObject{{QStringLiteral("Pos"), m_FileSeek},
                              {QStringLiteral("Size"), chunk.size()},
                              {QStringLiteral("Data"), QString::fromLatin1(chunk.toBase64())}});
}

void KTFaceConfigBackupDataBaseDialog::OnDoingImport(const QJsonObject &data)
{
    if (m_Stage != Stage::Transferring || !takeReply())
        return;
    const qint64 pos = firstOf(data, QStringLiteral("Pos"));
    if (!FaceDbTransfer::importPosAcceptable(pos, m_FileSeek, m_DataBaseSize)) {
        qCDebug(lcFaceId) << "face database import: position" << pos << "after" << m_FileSeek << "of"
                          << m_DataBaseSize;
        stopWithFailure(textBadPosition);
        return;
    }
    m_FileSeek = qint32(pos);
    showProgress(FaceDbTransfer::percentOf(m_FileSeek, m_DataBaseSize));
    sendNextImportChunk();
}

void KTFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess(QJsonObject resObj)
{
    const QJsonObject data = resObj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    if (msgId == msgGet) {
        if (m_Mode != 1 || m_Stage != Stage::Sizing || !takeReply())
            return;
        const qint64 size = qint64(data.value(QLatin1String("FileSize")).toDouble());
        if (size < 0 || size > std::numeric_limits<qint32>::max()) {
            stopWithFailure(textChunkRefused);
            return;
        }
        m_ExpectedDigest = data.value(QLatin1String("MD5")).toString();
        m_DataBaseSize = quint32(size);
        m_Position = 0;
        m_Stage = Stage::Transferring;
        requestNextBackupChunk();
    } else if (msgId == msgBackup) {
        if (m_Mode == 1)
            onBackupChunk(data);
    } else if (m_Mode == 1) {
        return;
    } else if (msgId == msgStartUpload) {
        onStartUpload(data);
    } else if (msgId == msgDoingImport) {
        OnDoingImport(data);
    } else if (msgId == msgStopImport) {
        if (m_Stage != Stage::Finishing || !takeReply())
            return;
        m_Stage = Stage::Done;
        m_bRunning = false;
        m_pBtnCancel->setEnabled(false);
        showProgress(100);
        if (FaceOperateObj *faces = hub())
            faces->getGroupConfig(m_pDevice, QStringLiteral("FDGroup_getGroupConfig_Zelvo"), 98);
        emit doneRequest(ResultAccepted, nullptr);
    }
}

void KTFaceConfigBackupDataBaseDialog::OnBtnCancelClick()
{
    if (m_Stage == Stage::Idle || m_Stage == Stage::Done || m_Stage == Stage::Failed)
        return;
    m_bRunning = !m_bRunning;
    setRunIcon();
    if (!m_bRunning || m_bOutstanding)
        return;
    // The reply still on its way carries the transfer on by itself; otherwise
    // ask again for what the last lost or held-back request asked for.
    switch (m_Stage) {
    case Stage::Sizing:
        sendOperation(0, msgGet);
        break;
    case Stage::Announcing:
        sendOperation(2, msgStartUpload,
                      QJsonObject{{QStringLiteral("FileSize"), qint64(m_DataBaseSize)},
                                  {QStringLiteral("MD5"), m_ImportDigest}});
        break;
    case Stage::Transferring:
        if (m_Mode == 1)
            requestNextBackupChunk();
        else
            sendNextImportChunk();
        break;
    case Stage::Finishing:
        sendOperation(4, msgStopImport);
        break;
    default:
        break;
    }
}

void KTFaceConfigBackupDataBaseDialog::onRequestFailed()
{
    // The device said no to the request this dialog waits on; the hub leaves
    // the telling to the dialog. A failure the wait told first is not told
    // again.
    if (!takeReply())
        return;
    if (m_Mode != 1) {
        // A refused announcement or finish is the device saying no to the
        // file (a foreign or damaged database, a wrong digest); a chunk it
        // did not take leaves it with part of a file. Asking again would not
        // help: the import ends and the operator may start it anew.
        stopWithFailure(m_Stage == Stage::Transferring ? textImportChunkLost : textImportRefused);
        return;
    }
    // A lost chunk or size request of a backup waits for a resume, which
    // asks again from where the data on disk stands.
    m_bRunning = false;
    setRunIcon();
    notifyText(deviceFailureText(DeviceFailure::Refused, LanguageTable::text(textBackupWord)), NoticeKind::Failure);
}

void KTFaceConfigBackupDataBaseDialog::onReplyWaitFailed(DeviceFailure failure)
{
    if (!m_bOutstanding)
        return;
    m_bOutstanding = false;
    if (m_Mode != 1) {
        stopWithFailureText(deviceFailureText(failure, LanguageTable::text(textImportWord)));
        return;
    }
    // The backup keeps what it has on disk: once the device is back (its
    // re-login is told) the operator resumes from there.
    m_bRunning = false;
    setRunIcon();
    notifyText(deviceFailureText(failure, LanguageTable::text(textBackupWord)), NoticeKind::Failure);
}

void KTFaceConfigBackupDataBaseDialog::OnSearchFail()
{
    notify(1319, NoticeKind::Failure);
    m_pBtnCancel->setEnabled(false);
    m_bOutstanding = false;
    m_ReplyWait.cancel();
    m_bRunning = false;
    setRunIcon();
}

void KTFaceConfigBackupDataBaseDialog::recvDevConnectStatus(int status, bool secondLogin, int Logintype)
{
    Q_UNUSED(secondLogin)
    Q_UNUSED(Logintype)
    if (status != 1 || m_Mode != 1 || m_Stage == Stage::Idle || m_Stage == Stage::Done || m_Stage == Stage::Failed)
        return;
    notify(1320, NoticeKind::Information);
    m_pBtnCancel->setEnabled(true);
    // Whatever was on its way went down with the old link. The transfer
    // waits, paused, for the operator's resume, whose request starts after
    // the bytes on disk, which are exactly the hashed ones.
    m_bOutstanding = false;
    m_ReplyWait.cancel();
    m_bRunning = false;
    setRunIcon();
    QFile target(m_SelPath);
    if (!target.open(QIODevice::ReadWrite)) {
        notify(1318, NoticeKind::Failure);
        return;
    }
    if (target.size() != qint64(m_Position)) {
        if (target.size() < qint64(m_Position)) {
            // Bytes went missing under the dialog: the digest so far no longer
            // stands for the file, so the backup starts over.
            m_Position = 0;
            m_BackupHash.reset();
        }
        target.resize(m_Position);
    }
}
