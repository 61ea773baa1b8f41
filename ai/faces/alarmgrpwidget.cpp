#include "ai/faces/alarmgrpwidget.h"

#include "ai/faces/facegroupfilter.h"
#include "core/languagetable.h"
#include "core/skinresource.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

AlarmGrpWidget::AlarmGrpWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("AlarmGrpWidget"));
    resize(218, 451);
    setWindowTitle(tr("Form"));

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabStatus = new QLabel(this);
    m_pLabStatus->setObjectName(QStringLiteral("m_pLabStatus"));
    horizontalLayout->addWidget(m_pLabStatus);
    m_pBtnUpdata = new QPushButton(this);
    m_pBtnUpdata->setFixedSize(25, 25);
    horizontalLayout->addWidget(m_pBtnUpdata);
    verticalLayout->addLayout(horizontalLayout);

    m_pListAlarmGrp = new QListWidget(this);
    m_pListAlarmGrp->setObjectName(QStringLiteral("m_pListAlarmGrp"));
    verticalLayout->addWidget(m_pListAlarmGrp);

    setWindowFlags(windowFlags() | Qt::Popup);

    addAllItem();

    connect(m_pListAlarmGrp, &QListWidget::itemClicked, this, &AlarmGrpWidget::OnListItemClicked);
    m_pBtnUpdata->setObjectName(QStringLiteral("updataBtn"));
    m_pBtnUpdata->setIcon(QIcon(skinImagePath(QStringLiteral("faceID/updateGroup"))));
    m_pBtnUpdata->hide();
    m_pLabStatus->hide();
    connect(m_pBtnUpdata, &QPushButton::clicked, this, &AlarmGrpWidget::OnUpdataBtnClick);
}

void AlarmGrpWidget::addGroupItem(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(item->sizeHint().width(), 30));
    item->setCheckState(Qt::Unchecked);
    m_pListAlarmGrp->addItem(item);
}

void AlarmGrpWidget::addAllItem()
{
    addGroupItem(LanguageTable::text(230));
}

void AlarmGrpWidget::setGroupList(const QMap<qint64, QJsonObject> &groups, bool skipStranger, int unused,
                                  bool keepStranger)
{
    Q_UNUSED(unused)
    m_pListAlarmGrp->clear();
    addAllItem();
    const bool skip = skipStranger && !keepStranger;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (skip && !isEnrolmentGroup(it.key(), it.value()))
            continue;
        addGroupItem(it.value().value(QStringLiteral("Name")).toString());
    }
}

QList<QListWidgetItem *> AlarmGrpWidget::getAllItems() const
{
    QList<QListWidgetItem *> items;
    for (int row = 0; row < m_pListAlarmGrp->count(); ++row)
        items.append(m_pListAlarmGrp->item(row));
    return items;
}

void AlarmGrpWidget::addItems(const QList<QListWidgetItem *> &items)
{
    for (QListWidgetItem *item : items)
        m_pListAlarmGrp->addItem(item);
}

void AlarmGrpWidget::setUpdateVisible(bool visible)
{
    m_pBtnUpdata->setVisible(visible);
    m_pLabStatus->setVisible(visible);
}

void AlarmGrpWidget::setStatusText(const QString &text)
{
    m_pLabStatus->setText(text);
}

void AlarmGrpWidget::OnListItemClicked(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    const int count = m_pListAlarmGrp->count();
    if (m_pListAlarmGrp->row(item) == 0) {
        const Qt::CheckState state = item->checkState();
        for (int row = 1; row < count; ++row)
            m_pListAlarmGrp->item(row)->setCheckState(state);
        return;
    }
    bool all = true;
    for (int row = 1; row < count; ++row) {
        if (m_pListAlarmGrp->item(row)->checkState() != Qt::Checked) {
            all = false;
            break;
        }
    }
    m_pListAlarmGrp->item(0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

void AlarmGrpWidget::OnUpdataBtnClick()
{
    emit updateGroup();
}

void AlarmGrpWidget::hideEvent(QHideEvent *event)
{
    QList<QListWidgetItem *> checked;
    for (QListWidgetItem *item : getAllItems()) {
        if (item->checkState() == Qt::Checked)
            checked.append(item);
    }
    emit clickedGroup(checked);
    QFrame::hideEvent(event);
}

void AlarmGrpWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
