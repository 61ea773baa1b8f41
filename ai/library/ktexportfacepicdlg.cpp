#include "ai/library/ktexportfacepicdlg.h"

#include "ai/faceidlogging.h"
#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "services/ktdiskworkthreadwrap.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

struct KTExportFacePicDlg::ExportRun
{
    // Written by the GUI thread (Cancel, destruction), read and cleared by the job.
    std::atomic_bool stop{false};
    // The dialog the job reports to; null once the dialog is going.
    QMutex mutex;
    KTExportFacePicDlg *dialog = nullptr;
};

namespace {

void showExportNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace

KTExportFacePicDlg::KTExportFacePicDlg(const QList<QJsonObject> &records, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_records(records)
    , m_run(std::make_shared<ExportRun>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTExportFacePicDlg"));
    resize(288, 100);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *pathRow = new QHBoxLayout;
    pathRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_plabPlease = new QLabel(LanguageTable::text(1181), this);
    m_plabPlease->setObjectName(QStringLiteral("m_plabPlease"));
    pathRow->addWidget(m_plabPlease);
    m_pLineeditPath = new QLineEdit(this);
    m_pLineeditPath->setObjectName(QStringLiteral("m_pLineeditPath"));
    m_pLineeditPath->setReadOnly(true);
    pathRow->addWidget(m_pLineeditPath);
    m_pSelPath = new QToolButton(this);
    m_pSelPath->setText(QStringLiteral("..."));
    pathRow->addWidget(m_pSelPath);
    column->addLayout(pathRow);
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setObjectName(QStringLiteral("m_pProgressBar"));
    m_pProgressBar->setValue(0);
    column->addWidget(m_pProgressBar);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->addItem(new QSpacerItem(103, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pStart = new QToolButton(this);
    m_pStart->setText(LanguageTable::text(1638));
    buttonRow->addWidget(m_pStart);
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setText(LanguageTable::text(269));
    buttonRow->addWidget(m_pBtnCancel);
    column->addLayout(buttonRow);
    grid->addLayout(column, 0, 0);
    // The style sheet draws these three as the dialog's action buttons.
    for (QToolButton *button : {m_pSelPath, m_pStart, m_pBtnCancel})
        button->setObjectName(QStringLiteral("compareOPBtn"));
    m_pBtnCancel->setEnabled(false);

    m_run->dialog = this;
    m_diskWorker = new ktDiskWorkThreadWrap(this);
    m_diskWorker->startThread(0, threadCallback(), false);

    connect(m_pSelPath, &QAbstractButton::clicked, this, &KTExportFacePicDlg::onSelectPath);
    connect(m_pStart, &QAbstractButton::clicked, this, &KTExportFacePicDlg::onStart);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &KTExportFacePicDlg::onCancel);
    connect(this, &KTExportFacePicDlg::exportPicPro, this, &KTExportFacePicDlg::onProgress);
    connect(this, &KTExportFacePicDlg::SendStopExport, this, &KTExportFacePicDlg::onStopped);
}

KTExportFacePicDlg::~KTExportFacePicDlg()
{
    // A running export sees the request before its next picture; from here on
    // it reports to nobody, so the wait below is for one picture at most.
    m_run->stop = true;
    {
        QMutexLocker lock(&m_run->mutex);
        m_run->dialog = nullptr;
    }
    delete m_diskWorker;
    m_diskWorker = nullptr;
}

bool KTExportFacePicDlg::stopRequested() const
{
    return m_run->stop;
}

void KTExportFacePicDlg::setFilePath(const QString &path)
{
    m_handled = 0;
    m_written = 0;
    m_pProgressBar->setValue(0);
    m_filePath = path;
    m_pLineeditPath->setText(path);
    m_pLineeditPath->setToolTip(path);
}

void KTExportFacePicDlg::onSelectPath()
{
    const QString path = choosePath ? choosePath(this)
                                    : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                                   QStringLiteral("*.png *.jpg *.bmp"));
    if (path.isEmpty()) {
        showExportNotice(1420, NoticeKind::Failure);
        return;
    }
    setFilePath(path);
}

KTExportFacePicDlg::Target KTExportFacePicDlg::splitTarget(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int firstDot = name.indexOf(QLatin1Char('.'));
    const int lastDot = name.lastIndexOf(QLatin1Char('.'));
    Target target;
    target.folder = info.absolutePath();
    target.base = firstDot < 0 ? name : name.left(firstDot);
    target.suffix = lastDot < 0 ? QString() : name.mid(lastDot + 1);
    return target;
}

QStringList KTExportFacePicDlg::targetPaths(const QString &path, int count)
{
    const Target target = splitTarget(path);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString file = i == 0 ? target.base : target.base + QLatin1Char('_') + QString::number(i);
        paths << QStringLiteral("%1/%2.%3").arg(target.folder, file, target.suffix);
    }
    return paths;
}

QByteArray KTExportFacePicDlg::pictureBytes(const QJsonObject &record, bool playback, bool face)
{
    QJsonValue value;
    if (playback) {
        value = record.value(QLatin1String("Image"));
        if (value.isUndefined() || value.isNull())
            value = record.value(QLatin1String("picture")).toObject().value(QLatin1String("image"));
    } else {
        value = record.value(QLatin1String(face ? "FaceImage" : "ObjectImage"));
    }
    return QByteArray::fromBase64(value.toString().toLatin1());
}

void KTExportFacePicDlg::onStart()
{
    if (m_exporting)
        return;
    if (m_filePath.isEmpty()) {
        showExportNotice(1766, NoticeKind::Failure);
        return;
    }
    m_handled = 0;
    m_written = 0;
    m_pProgressBar->setValue(0);
    m_exporting = true;
    m_pStart->setEnabled(false);
    m_pSelPath->setEnabled(false);
    m_pBtnCancel->setEnabled(true);
    if (m_records.isEmpty()) {
        finishExport();
        return;
    }
    m_run->stop = false;
    if (!m_diskWorker->isRunning())
        m_diskWorker->startThread(0, threadCallback(), false);

    // The job works on its own copies: the records and flags stay as they
    // were at Start whatever the dialog does meanwhile.
    const std::shared_ptr<ExportRun> run = m_run;
    const QList<QJsonObject> records = m_records;
    const QStringList targets = targetPaths(m_filePath, m_records.size());
    const bool playback = usePlaybackImage;
    const bool face = useFaceImage;
    const std::function<void(int)> hook = beforeEachPicture;
    m_diskWorker->postWork([run, records, targets, playback, face, hook] {
        for (int i = 0; i < records.size(); ++i) {
            if (hook)
                hook(i);
            if (run->stop.exchange(false)) {
                QMutexLocker lock(&run->mutex);
                if (run->dialog)
                    emit run->dialog->SendStopExport();
                return;
            }
            const QImage picture =
                OutsidePicture::decode(pictureBytes(records.at(i), playback, face), OutsidePicture::DevicePicture);
            const QString &target = targets.at(i);
            const QByteArray format = QFileInfo(target).suffix().toLatin1();
            const bool ok = !picture.isNull() && !format.isEmpty() && picture.save(target, format.constData());
            QMutexLocker lock(&run->mutex);
            if (run->dialog)
                emit run->dialog->exportPicPro(ok);
        }
    });
}

void KTExportFacePicDlg::onCancel()
{
    m_run->stop = true;
    emit m_diskWorker->stopWorkSig();
    m_pStart->setEnabled(true);
    m_pSelPath->setEnabled(true);
    m_pBtnCancel->setEnabled(false);
}

void KTExportFacePicDlg::onProgress(bool ok)
{
    if (!m_exporting)
        return;
    m_written += ok ? 1 : 0;
    m_handled += 1;
    m_pProgressBar->setValue(int(double(m_handled) / double(m_records.size()) * 100.0));
    if (m_handled >= m_records.size())
        finishExport();
}

void KTExportFacePicDlg::onStopped()
{
    if (!m_exporting)
        return;
    m_exporting = false;
    qCDebug(lcFaceId) << "picture export stopped:" << m_written << "of" << m_records.size() << "written";
    showExportNotice(1423, NoticeKind::Information);
    emit doneRequest(ResultAccepted, nullptr);
}

void KTExportFacePicDlg::finishExport()
{
    m_exporting = false;
    qCDebug(lcFaceId) << "picture export ended:" << m_written << "of" << m_records.size() << "written";
    if (m_written == 0)
        showExportNotice(1421, NoticeKind::Failure);
    else if (m_written < m_handled)
        showExportNotice(1422, NoticeKind::Failure);
    else if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(m_filePath, NoticeContent::ExportedPicture, NoticeKind::Success);
    emit doneRequest(ResultAccepted, nullptr);
}
