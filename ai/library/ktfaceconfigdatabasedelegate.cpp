#include "ai/library/ktfaceconfigdatabasedelegate.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

QIcon faceDbSvgIcon(const char *name)
{
    return QIcon(skinImagePath(QLatin1String(name), true, QStringLiteral("svg")));
}

SSPushButton *faceDbButtonSprite(const char *name)
{
    auto *button = new SSPushButton();
    button->setStateImage(skinImagePath(QLatin1String(name), true, QStringLiteral("svg")), 3, 48, 6, 0);
    return button;
}

} // namespace

KTFaceConfigDataBaseDelegate::KTFaceConfigDataBaseDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_offlineIcon(faceDbSvgIcon("Equipmentmanagement/Offline"))
    , m_onlineIcon(faceDbSvgIcon("Equipmentmanagement/Online"))
{
    m_stateButton = new QPushButton();
    m_stateButton->setStyleSheet(QStringLiteral("background: transparent;"));
    m_uploadButton = faceDbButtonSprite("faceID/Upload");
    m_uploadButton->setObjectName(QStringLiteral("faceDbUploadButton"));
    m_downloadButton = faceDbButtonSprite("faceID/Download");
    m_downloadButton->setObjectName(QStringLiteral("faceDbDownloadButton"));
}

KTFaceConfigDataBaseDelegate::~KTFaceConfigDataBaseDelegate()
{
    delete m_stateButton;
    delete m_uploadButton;
    delete m_downloadButton;
}

QRect KTFaceConfigDataBaseDelegate::buttonRect(const QRect &cell, int button) const
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, button, 2, m_buttonWidth, m_buttonHeight, m_buttonSpacing);
}

void KTFaceConfigDataBaseDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.isValid())
        return;
    if (index.column() == 2) {
        const bool online = index.data(Qt::DisplayRole).toInt() != 0;
        QStyleOptionButton button;
        button.rect = ModelTablePushbuttonDelegate::buttonRect(option.rect, 0, 1, m_buttonWidth, m_buttonHeight, 0);
        button.state = online ? QStyle::State_Enabled : QStyle::State_None;
        button.icon = online ? m_onlineIcon : m_offlineIcon;
        button.iconSize = QSize(m_buttonWidth, m_buttonHeight);
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_stateButton);
    } else if (index.column() == 3) {
        for (int i = 0; i < 2; ++i) {
            const QRect rect = buttonRect(option.rect, i);
            auto look = ModelTablePushbuttonDelegate::RowButtonLook::Plain;
            if (rect.contains(m_lastMousePos) && m_mouseState == 0)
                look = ModelTablePushbuttonDelegate::RowButtonLook::Hovered;
            else if (rect.contains(m_lastMousePos) && m_mouseState == 1)
                look = ModelTablePushbuttonDelegate::RowButtonLook::Pressed;
            ModelTablePushbuttonDelegate::paintRowButton(painter, rect, look,
                                                         i == 0 ? m_uploadButton : m_downloadButton);
        }
    }
}

void KTFaceConfigDataBaseDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid())
        QStyledItemDelegate::initStyleOption(option, index);
}

bool KTFaceConfigDataBaseDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model)
    if (!index.isValid() || index.column() != 3 || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (mouse == nullptr)
        return false;
    m_lastMousePos = mouse->pos();
    m_mouseState = -1;
    for (int i = 0; i < 2; ++i) {
        const QRect rect = buttonRect(option.rect, i);
        if (!rect.contains(mouse->pos()))
            continue;
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The download button never shows the pressed look.
            m_mouseState = i == 0 ? 1 : -1;
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            if (i == 0)
                emit uploadData(index.row());
            else
                emit downloadData(index.row());
        } else if (event->type() == QEvent::MouseMove) {
            m_mouseState = 0;
            QToolTip::showText(mouse->globalPos(), LanguageTable::text(i == 0 ? 815 : 1375),
                               const_cast<QWidget *>(option.widget), rect, 5000);
        }
        return true;
    }
    return event->type() != QEvent::MouseButtonPress;
}
