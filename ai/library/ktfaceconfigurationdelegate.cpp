#include "ai/library/ktfaceconfigurationdelegate.h"

#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QSignalBlocker>

ktFaceConfigurationDelegate::ktFaceConfigurationDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ktFaceConfigurationDelegate::~ktFaceConfigurationDelegate() = default;

void ktFaceConfigurationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget *ktFaceConfigurationDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    Q_UNUSED(option)
    if (index.column() != SwitchColumn)
        return nullptr;
    auto *btn = new KTAlarmConfigBtn(parent);
    btn->row = index.row();
    m_switches.append(btn);
    // A switch the view destroys leaves the list, so nothing dangles after a
    // reload. Only its address is compared: it is half destroyed by then.
    connect(btn, &QObject::destroyed, this, [this, btn]() { m_switches.removeAll(btn); });
    connect(btn, &KTAlarmConfigBtn::statusChange, this, &ktFaceConfigurationDelegate::setModelDateslot);
    return btn;
}

void ktFaceConfigurationDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() != SwitchColumn)
        return;
    if (auto *btn = qobject_cast<KTAlarmConfigBtn *>(editor))
        btn->setStatus(index.data(EnableRole).toBool());
}

void ktFaceConfigurationDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                               const QModelIndex &index) const
{
    if (index.column() != SwitchColumn)
        return;
    if (auto *btn = qobject_cast<KTAlarmConfigBtn *>(editor))
        model->setData(index, btn->getStatus(), EnableRole);
}

void ktFaceConfigurationDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                       const QModelIndex &index) const
{
    Q_UNUSED(index)
    const QRect cell = option.rect;
    const int w = 47;
    const int h = 16;
    editor->setGeometry(cell.left() + (cell.width() - w) / 2, cell.top() + (cell.height() - h) / 2, w, h);
}

void ktFaceConfigurationDelegate::setKeyTexts(const QStringList &texts)
{
    const QList<KTAlarmConfigBtn *> list = switches();
    for (int i = 0; i < list.size() && i < texts.size(); ++i)
        list.at(i)->keyText = texts.at(i);
}

QList<KTAlarmConfigBtn *> ktFaceConfigurationDelegate::switches() const
{
    return m_switches;
}

void ktFaceConfigurationDelegate::clearSwitches()
{
    m_switches.clear();
}

void ktFaceConfigurationDelegate::setAutoSelectmodel(bool check)
{
    for (KTAlarmConfigBtn *btn : switches())
        btn->setBtnEnabled(!check);
}

void ktFaceConfigurationDelegate::setModelDateslot(bool)
{
    auto *sender = qobject_cast<KTAlarmConfigBtn *>(this->sender());
    if (sender == nullptr)
        return;
    emit setModelDatesig(sender);
    if (sender->firstChange) {
        // The status set when the editor was filled is no user change.
        sender->firstChange = false;
        return;
    }
    if (!sender->getStatus())
        return;
    const QString key = sender->keyText;
    for (KTAlarmConfigBtn *btn : switches()) {
        if (btn->keyText == key) {
            const QSignalBlocker blocker(btn);
            btn->setStatus(true);
        } else {
            btn->setStatus(false);
        }
        emit setModelDatesig(btn);
    }
}
