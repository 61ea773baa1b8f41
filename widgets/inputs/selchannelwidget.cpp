#include "widgets/inputs/selchannelwidget.h"

#include "core/languagetable.h"
#include "widgets/dialogs/closetohide.h"
#include "widgets/inputs/previewdevlist.h"

#include <QCheckBox>
#include <QVBoxLayout>

SelChannelWidget::SelChannelWidget(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("SelChannelWidget"));
    resize(211, 461);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout_11"));
    m_pChkChAll = new QCheckBox(LanguageTable::text(230), this);
    m_pChkChAll->setObjectName(QStringLiteral("m_pChkChAll"));
    m_pChkChAll->setMinimumHeight(30);
    column->addWidget(m_pChkChAll);
    m_pListCh = new PreviewDevList(this);
    m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
    column->addWidget(m_pListCh);
    outer->addLayout(column);

    connect(m_pChkChAll, &QCheckBox::clicked, this, &SelChannelWidget::checkAll);
    connect(m_pListCh, &QListWidget::itemClicked, this, &SelChannelWidget::channelCheck);
    connect(this, &SelChannelWidget::channelCheck, this, &SelChannelWidget::checkChannel);
}

void SelChannelWidget::checkAll(bool checked)
{
    m_pChkChAll->setChecked(checked);
    for (int row = 0; row < m_pListCh->count(); ++row)
        m_pListCh->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool SelChannelWidget::allChecked() const
{
    for (int row = 0; row < m_pListCh->count(); ++row) {
        if (m_pListCh->item(row)->checkState() != Qt::Checked)
            return false;
    }
    return true;
}

void SelChannelWidget::checkChannel(QListWidgetItem *)
{
    m_pChkChAll->setChecked(allChecked());
}

void SelChannelWidget::setDevice(DeviceIteminfo *device, bool numbered)
{
    m_device = device;
    m_pListCh->clear();
    m_pListCh->fillDeviceChannels(device, numbered);
    checkAll(true);
}

void SelChannelWidget::checkedChannels(QList<int> &rows)
{
    QList<int> checked;
    m_pListCh->checkedRows(checked);
    m_pChkChAll->setChecked(checked.size() == m_pListCh->count());
    rows.append(checked);
}

void SelChannelWidget::setCheckedChannels(QList<int> rows)
{
    m_pChkChAll->setChecked(rows.size() == m_pListCh->count());
    m_pListCh->setCheckedRows(rows);
}

void SelChannelWidget::closeEvent(QCloseEvent *event)
{
    closeToHide(this, event);
}
