/*
 * Lets a click on a row's check box change one of three model roles, chosen by the kind given at
 * construction. editorEvent tests the click against the indicator that initStyleOption prepares,
 * writes the new state to the model and then emits the signal for that kind.
 */
#include "alarms/ktalarmconfigdelege.h"

#include "model/kttreemodel.h"
#include "widgets/checkindicator.h"

#include <QMouseEvent>
#include <QStyle>

KTAlarmConfigDelege::KTAlarmConfigDelege(int kind, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind)
{
}

KTAlarmConfigDelege::~KTAlarmConfigDelege() = default;

int KTAlarmConfigDelege::checkRole(int kind)
{
    switch (kind) {
    case 1:
        return ktTreeModel::AlarmConfigCheckRole;
    case 2:
        return ktTreeModel::CustomGroupAlarmCheckRole;
    default:
        return ktTreeModel::RecordStrategyCheckRole;
    }
}

bool KTAlarmConfigDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const int role = checkRole(m_kind);
    const QVariant value = index.data(role);
    // A row without a value for this role has no check box.
    if (!value.isValid())
        return false;

    const QEvent::Type type = event->type();
    // Other events, such as key presses, count as handled and change nothing. This must come
    // before the cast to QMouseEvent below.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return true;

    QStyleOptionViewItem box(option);
    // The same preparation as for painting, so the area tested is that of the box on screen.
    initStyleOption(&box, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A row that shows no box has no indicator area to click.
    if (mouse->button() != Qt::LeftButton || !checkIndicatorRect(box).contains(mouse->pos()))
        return false;
    // The box toggles on the press, so the release must not toggle it again. The second press of a
    // double-click toggles once more.
    if (type == QEvent::MouseButtonRelease)
        return true;

    const int current = value.toInt();
    if (current < 0 || current > 2)
        return true;
    // Checked (2) becomes 0; unchecked (0) and partly checked (1) become 2. The signal follows the
    // write, so its receivers read the new state.
    model->setData(index, current == 2 ? 0 : 2, role);
    if (m_kind == 1)
        emit UpDateConfigView();
    else if (m_kind == 2)
        emit UpDateCustomGroupView();
    else
        emit UpDatascheduleView();
    return true;
}

void KTAlarmConfigDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    prepareCheckIndicator(option, index, checkRole(m_kind));
    QStyledItemDelegate::initStyleOption(option, index);
}
