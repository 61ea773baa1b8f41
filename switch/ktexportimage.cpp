#include "switch/ktexportimage.h"

#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

namespace ExportImagePage {

// The writer works in the units of a 96 dpi picture, as the screen does: the
// nodes size their texts by the painter's font, which the writer resolves at
// its own resolution, so at the default 1200 dpi every caption would come out
// twelve times too large for its box.
constexpr int PageDpi = 96;

void notify(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

} // namespace ExportImagePage

ktExportImage::ktExportImage(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktExportImage"));
    resize(421, 88);

    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(LanguageTable::text(2023), this);
    label->setObjectName(QStringLiteral("m_pLabSelectName"));
    label->setMinimumHeight(25);
    grid->addWidget(label, 0, 0);
    m_PathEdit = new QLineEdit(this);
    m_PathEdit->setObjectName(QStringLiteral("m_pLinePath"));
    m_PathEdit->setMinimumHeight(25);
    grid->addWidget(m_PathEdit, 0, 1);
    auto *select = new QPushButton(QStringLiteral("..."), this);
    select->setObjectName(QStringLiteral("m_pBtnSelectFile"));
    select->setMinimumHeight(25);
    grid->addWidget(select, 0, 2);
    grid->addItem(new QSpacerItem(158, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0, 1, 2);
    auto *save = new QPushButton(LanguageTable::text(224), this);
    save->setObjectName(QStringLiteral("m_pBtnSave"));
    save->setMinimumHeight(25);
    grid->addWidget(save, 1, 2);

    connect(select, &QPushButton::clicked, this, &ktExportImage::selectFile);
    connect(save, &QPushButton::clicked, this, &ktExportImage::saveImage);
}

ktExportImage::~ktExportImage() = default;

void ktExportImage::setScene(QGraphicsScene *scene)
{
    if (scene != nullptr)
        m_Scene = scene;
}

void ktExportImage::selectFile()
{
    const QString folder = QFileInfo(getUserIniFileName()).absolutePath() + QLatin1Char('/');
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Open File"), folder,
                                                        QStringLiteral("PDF Files(*.pdf)"));
    if (chosen.isEmpty()) {
        ExportImagePage::notify(LanguageTable::text(1420), NoticeKind::Failure);
        return;
    }
    m_FileName = chosen;
    m_PathEdit->setText(chosen);
}

bool ktExportImage::writePdf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    const QRectF area = m_Scene->sceneRect();
    bool written = false;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(ExportImagePage::PageDpi);
        QPainter painter;
        if (painter.begin(&writer)) {
            // The scene is drawn straight onto the page: a picture of the
            // whole scene first would need gigabytes for a large network.
            const QSizeF page = painter.viewport().size();
            const qreal width = int(area.width());
            const qreal height = int(area.height());
            if (width > 0 && height > 0) {
                // The whole scene fits the page: a scene only a little wider
                // than high is held by the page's height, not its width.
                const qreal scale = qMin(page.width() / width, page.height() / height);
                painter.scale(scale, scale);
                m_Scene->render(&painter, QRectF(0, 0, width, height), area, Qt::KeepAspectRatio);
            }
            written = painter.end();
        }
    }
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written)
        file.remove();
    return written;
}

void ktExportImage::saveImage()
{
    if (m_Scene != nullptr) {
        m_Scene->setBackgroundBrush(QColor(255, 255, 255));
        QString fileName = m_PathEdit->text();
        if (!fileName.isEmpty()) {
            if (QFileInfo(fileName).suffix().isEmpty())
                fileName += QStringLiteral(".pdf");
            if (!writePdf(fileName)) {
                // The dialog stays open with the name, so the operator can
                // pick another place.
                ExportImagePage::notify(QStringLiteral(" Export fail"), NoticeKind::Failure);
                return;
            }
            ExportImagePage::notify(QStringLiteral(" Export Success"), NoticeKind::Success);
        }
    }
    emit doneRequest(ResultAccepted, this);
}
