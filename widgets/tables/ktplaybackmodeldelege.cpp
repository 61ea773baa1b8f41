/*
 * Draws a check box in front of tree rows and toggles its value in the model, for the one check
 * role that the mode picks. Painting and hit testing both prepare their option in initStyleOption,
 * so a click is tested against the box as it is drawn. The delegate keeps no check state: a toggle
 * goes out through setData and is read back from the model.
 */
#include "widgets/tables/ktplaybackmodeldelege.h"

#include "model/kttreemodel.h"
#include "widgets/tables/checkindicator.h"

#include <QMouseEvent>
#include <QStyle>

KTPlayBackModelDelege::KTPlayBackModelDelege(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode)
{
}

KTPlayBackModelDelege::~KTPlayBackModelDelege() = default;

int KTPlayBackModelDelege::checkRole(int mode)
{
    switch (mode) {
    case 0:
        return ktTreeModel::PicturePlaybackCheckRole;
    case 1:
        return ktTreeModel::RemotePlaybackCheckRole;
    case 2:
        return ktTreeModel::TagPlaybackCheckRole;
    default:
        return 0;
    }
}

void KTPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

bool KTPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    // Role 0 is also Qt::DisplayRole, so without this guard a mode that has no check role would
    // toggle the row's text.
    const int role = checkRole(m_mode);
    if (role == 0)
        return false;
    const QVariant value = index.data(role);
    if (!value.isValid())
        return false;

    // A quick second click arrives as a double click instead of a press, so both types toggle.
    // Value 0 becomes 2; 1 and 2 become 0.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick) {
        QStyleOptionViewItem box(option);
        initStyleOption(&box, index);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a drawn box toggles: a row that shows none keeps its value.
        if (type != QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && checkIndicatorRect(box).contains(mouse->pos()))
            model->setData(index, value.toInt() == 0 ? 2 : 0, role);
    }
    // True for every event that gets this far, in the box or beside it: the view then takes it as
    // handled and opens no editor.
    return true;
}

void KTPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    prepareCheckIndicator(option, index, checkRole(m_mode));
    QStyledItemDelegate::initStyleOption(option, index);
}
