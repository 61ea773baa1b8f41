#include "faceID/ktexportfacepicdlg.h"

#include "core/languagetable.h"
#include "faceID/faceidlogging.h"
#include "widgets/model_msghelper.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void showExportNotice(int textId)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId));
}

} // namespace

KTExportFacePicDlg::KTExportFacePicDlg(const QList<QJsonObject> &records, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_records(records)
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

    m_step = new QTimer(this);
    m_step->setSingleShot(true);
    m_step->setInterval(0);
    connect(m_step, &QTimer::timeout, this, &KTExportFacePicDlg::exportNext);
    connect(m_pSelPath, &QAbstractButton::clicked, this, &KTExportFacePicDlg::onSelectPath);
    connect(m_pStart, &QAbstractButton::clicked, this, &KTExportFacePicDlg::onStart);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &KTExportFacePicDlg::onCancel);
    connect(this, &KTExportFacePicDlg::exportPicPro, this, &KTExportFacePicDlg::onProgress);
    connect(this, &KTExportFacePicDlg::SendStopExport, this, [this] {
        showExportNotice(1423);
        emit doneRequest(ResultAccepted, nullptr);
    });
}

KTExportFacePicDlg::~KTExportFacePicDlg() = default;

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
        showExportNotice(1420);
        return;
    }
    setFilePath(path);
}

QStringList KTExportFacePicDlg::targetPaths(const QString &path, int count)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    const int firstDot = name.indexOf(QLatin1Char('.'));
    const int lastDot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = firstDot < 0 ? name : name.left(firstDot);
    const QString suffix = lastDot < 0 ? QString() : name.mid(lastDot + 1);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString file = i == 0 ? base : base + QLatin1Char('_') + QString::number(i);
        paths << QStringLiteral("%1/%2.%3").arg(folder, file, suffix);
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
    if (m_filePath.isEmpty()) {
        showExportNotice(1766);
        return;
    }
    m_targets = targetPaths(m_filePath, m_records.size());
    m_next = 0;
    m_handled = 0;
    m_written = 0;
    m_stopRequested = false;
    m_pStart->setEnabled(false);
    m_pSelPath->setEnabled(false);
    m_pBtnCancel->setEnabled(true);
    if (m_records.isEmpty()) {
        finishExport();
        return;
    }
    m_step->start();
}

void KTExportFacePicDlg::onCancel()
{
    m_stopRequested = true;
    m_pStart->setEnabled(true);
    m_pSelPath->setEnabled(true);
    m_pBtnCancel->setEnabled(false);
}

void KTExportFacePicDlg::exportNext()
{
    if (m_stopRequested) {
        m_stopRequested = false;
        emit SendStopExport();
        return;
    }
    if (m_next >= m_records.size() || m_next >= m_targets.size())
        return;
    const int index = m_next++;
    const QImage picture = QImage::fromData(pictureBytes(m_records.at(index), usePlaybackImage, useFaceImage));
    const QString target = m_targets.at(index);
    const QByteArray format = QFileInfo(target).suffix().toLatin1();
    const bool ok = !picture.isNull() && !format.isEmpty() && picture.save(target, format.constData());
    emit exportPicPro(ok);
    if (m_next < m_records.size())
        m_step->start();
}

void KTExportFacePicDlg::onProgress(bool ok)
{
    m_written += ok ? 1 : 0;
    m_handled += 1;
    m_pProgressBar->setValue(int(double(m_handled) / double(qMax(1, m_records.size())) * 100.0));
    if (m_handled >= m_records.size())
        finishExport();
}

void KTExportFacePicDlg::finishExport()
{
    qCDebug(lcFaceId) << "picture export ended:" << m_written << "of" << m_records.size() << "written";
    if (m_written == 0)
        showExportNotice(1421);
    else if (m_written < m_handled)
        showExportNotice(1422);
    else if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(m_filePath, 4, true, false, 3000, true);
    emit doneRequest(ResultAccepted, nullptr);
}
