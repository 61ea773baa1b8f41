#include "ai/library/ktselectfacegroupdialog.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Group ids are 64-bit: devices send them as numbers or as digit strings.
qint64 selectGroupIdOf(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        return ok ? id : -1;
    }
    const double number = value.toDouble(-1);
    if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
        return -1;
    return static_cast<qint64>(number);
}

bool selectGroupIsHidden(qint64 id, const QJsonObject &group)
{
    return id == 4 || group.value(QLatin1String("Name")).toString() == QLatin1String("Stranger");
}

} // namespace

KTSelectFaceGroupDialog::KTSelectFaceGroupDialog(QWidget *parent, DeviceIteminfo *device)
    : Widget_DialogBase(parent)
    , m_Device(device)
{
    setupUi();
    if (device != nullptr)
        m_GroupMap = device->faceGroups;

    if (m_GroupMap.isEmpty()) {
        // Without groups there is nothing to move to: the buttons stay dead
        // and the frame's close button is the way out.
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1314), NoticeKind::Failure);
        return;
    }
    int item = 0;
    for (const auto &group : choosableGroups(m_GroupMap))
        m_pComboxGroup->addItem(group.second, item++);
    connect(m_pBtnMoveto, &QPushButton::clicked, this, &KTSelectFaceGroupDialog::moveToclicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &KTSelectFaceGroupDialog::cancelclicked);
    m_pBtnMoveto->setText(LanguageTable::text(1551));
    m_pBtnCancel->setText(LanguageTable::text(28));
    m_pBtnMoveto->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
}

KTSelectFaceGroupDialog::~KTSelectFaceGroupDialog() = default;

void KTSelectFaceGroupDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTSelectFaceGroupDialog"));
    resize(300, 107);
    setMinimumSize(300, 100);
    setWindowTitle(QStringLiteral("Form"));

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pComboxGroup = new QComboBox(this);
    m_pComboxGroup->setObjectName(QStringLiteral("m_pComboxGroup"));
    m_pComboxGroup->setMinimumHeight(25);
    verticalLayout->addWidget(m_pComboxGroup);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pBtnMoveto = new QPushButton(this);
    m_pBtnMoveto->setObjectName(QStringLiteral("m_pBtnMoveto"));
    m_pBtnMoveto->setMinimumHeight(25);
    horizontalLayout->addWidget(m_pBtnMoveto);
    m_pBtnCancel = new QPushButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumHeight(25);
    horizontalLayout->addWidget(m_pBtnCancel);
    verticalLayout->addLayout(horizontalLayout);
    gridLayout->addLayout(verticalLayout, 0, 0);
}

QList<QPair<qint64, QString>> KTSelectFaceGroupDialog::choosableGroups(const QMap<qint64, QJsonObject> &groups)
{
    QList<QPair<qint64, QString>> list;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!selectGroupIsHidden(it.key(), it.value()))
            list.append(qMakePair(it.key(), it.value().value(QLatin1String("Name")).toString()));
    }
    return list;
}

qint64 KTSelectFaceGroupDialog::groupIdByName(const QMap<qint64, QJsonObject> &groups, const QString &name)
{
    // The map walks in ascending Id order, so of two groups with one name the
    // lower Id wins; a group the list hides is never the choice.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!selectGroupIsHidden(it.key(), it.value()) && it.value().value(QLatin1String("Name")).toString() == name) {
            const QJsonValue id = it.value().value(QLatin1String("Id"));
            return id.isUndefined() ? it.key() : selectGroupIdOf(id);
        }
    }
    return -1;
}

void KTSelectFaceGroupDialog::moveToclicked()
{
    if (m_pComboxGroup->count() == 0)
        return;
    const qint64 id = groupIdByName(m_GroupMap, m_pComboxGroup->currentText());
    if (id < 0)
        return;
    m_SelGroupId = id;
    emit doneRequest(ResultAccepted, nullptr);
}

void KTSelectFaceGroupDialog::cancelclicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}
