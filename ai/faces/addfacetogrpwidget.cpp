#include "ai/faces/addfacetogrpwidget.h"

#include "ai/faces/facegroupfilter.h"
#include "core/languagetable.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QPushButton>
#include <QVBoxLayout>

AddFaceToGrpWidget::AddFaceToGrpWidget(const QMap<qint64, QJsonObject> &groups, QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AddFaceToGrpWidget"));
    resize(280, 170);
    setMinimumSize(280, 170);
    setMaximumSize(500, QWIDGETSIZE_MAX);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(14);
    verticalLayout->setContentsMargins(15, 50, 15, 60);

    m_ComGrp = new KTXPComboBox(this);
    m_ComGrp->setObjectName(QStringLiteral("m_ComGrp"));
    verticalLayout->addWidget(m_ComGrp);

    m_BtnAdd = new QPushButton(this);
    m_BtnAdd->setObjectName(QStringLiteral("m_BtnAdd"));
    m_BtnAdd->setText(LanguageTable::text(767));
    verticalLayout->addWidget(m_BtnAdd);

    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!isEnrolmentGroup(it.key(), it.value()))
            continue;
        m_ComGrp->addItem(it.value().value(QStringLiteral("Name")).toString(),
                          QVariant::fromValue<qint64>(it.key()));
    }
    m_BtnAdd->setEnabled(m_ComGrp->count() > 0);

    connect(m_BtnAdd, &QPushButton::clicked, this, &AddFaceToGrpWidget::OnAddClicked);
}

void AddFaceToGrpWidget::OnAddClicked()
{
    if (m_ComGrp->currentIndex() < 0)
        return;
    m_groupId = m_ComGrp->currentData(Qt::UserRole).toInt();
    emit doneRequest(ResultAccepted, nullptr);
}
