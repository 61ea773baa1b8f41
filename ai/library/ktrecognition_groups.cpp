// The face groups page of the face recognition tab: the groups of the
// current device, adding "Group N", renaming, policy and enabled switch,
// saving all at once, removing one, and opening the group face editor.
#include "ai/library/ktrecognition.h"

#include "ai/library/ktchangegroupface.h"
#include "ai/library/ktfacegroupsconfigmodel.h"
#include "ai/library/ktfacegroupsdelegate.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/tables/persistenteditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QJsonObject groupsRequestBody(const QJsonObject &data)
{
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    body.insert(QStringLiteral("data"), data);
    return body;
}

int groupsReplyResult(const QJsonObject &obj)
{
    return obj.value(QLatin1String("data")).toObject().value(QLatin1String("Result")).toInt(0);
}

} // namespace

void ktRecognition::buildGroupPage()
{
    Form &f = *m_ui;
    f.page_2 = new QWidget;
    f.page_2->setObjectName(QStringLiteral("page_2"));
    f.gridLayout = new QGridLayout(f.page_2);
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setSpacing(0);
    f.gridLayout->setContentsMargins(0, 0, 0, 0);
    f.verticalLayout_2 = new QVBoxLayout;
    f.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    f.horizontalLayout_4 = new QHBoxLayout;
    f.horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    f.horizontalLayout_4->setSpacing(10);
    f.horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const auto button = [&f](const char *name, int textId) {
        auto *b = new QPushButton(f.page_2);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(75, 25);
        b->setText(LanguageTable::text(textId));
        f.horizontalLayout_4->addWidget(b);
        return b;
    };
    f.m_pBtnAdd = button("m_pBtnAdd", 767);
    f.m_pBtnSaveGroupInfo = button("m_pBtnSaveGroupInfo", 224);
    f.m_pBtnRefresh = button("m_pBtnRefresh", 1342);
    f.verticalLayout_2->addLayout(f.horizontalLayout_4);
    f.m_pFaceView = new QTableView(f.page_2);
    f.m_pFaceView->setObjectName(QStringLiteral("m_pFaceView"));
    f.verticalLayout_2->addWidget(f.m_pFaceView);
    f.gridLayout->addLayout(f.verticalLayout_2, 0, 0);
    f.stackedWidget->addWidget(f.page_2);

    f.m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    f.m_pBtnSaveGroupInfo->setObjectName(QStringLiteral("tablebtn"));
    f.m_pBtnRefresh->setObjectName(QStringLiteral("tablebtn"));
}

void ktRecognition::setupGroupTable()
{
    m_GroupsModel = new KTFaceGroupsConfigModel(this);
    QTableView *view = m_ui->m_pFaceView;
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->setFixedHeight(30);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    view->setMouseTracking(true);
    view->horizontalHeader()->setMouseTracking(true);
    view->setAlternatingRowColors(true);
    view->setShowGrid(false);
    view->setModel(m_GroupsModel);
    m_GroupsDelegate = new KTFaceGroupsDelegate(view);
    view->setItemDelegate(m_GroupsDelegate);
    const int widths[] = {100, 400, 100, 100};
    for (int column = 0; column < 4; ++column)
        view->setColumnWidth(column, widths[column]);
    view->horizontalHeader()->setStretchLastSection(true);

    connect(m_ui->m_pBtnAdd, &QPushButton::clicked, this, &ktRecognition::AddFaceGroupforDev);
    connect(m_ui->m_pBtnRefresh, &QPushButton::clicked, this, &ktRecognition::GetFaceGroupsInfo);
    connect(m_ui->m_pBtnSaveGroupInfo, &QPushButton::clicked, this, &ktRecognition::SaveFaceGroupInfo);
    connect(m_GroupsDelegate, &KTFaceGroupsDelegate::DeleteGroupFace, this, &ktRecognition::DeleteFaceGroupInfo);
    connect(m_GroupsDelegate, &KTFaceGroupsDelegate::EditFGroupFace, this, &ktRecognition::onEditGroupFace);
    connect(m_GroupsDelegate, &KTFaceGroupsDelegate::setModelDatesig, m_GroupsModel,
            &KTFaceGroupsConfigModel::setdataChange);
}

void ktRecognition::GetFaceGroupsInfo()
{
    if (m_CurDevice == nullptr) {
        showNotice(485, NoticeKind::Failure);
        return;
    }
    m_ui->m_pBtnAdd->setEnabled(false);
    m_ui->m_pBtnRefresh->setEnabled(false);
    m_ui->m_pBtnSaveGroupInfo->setEnabled(false);
    m_FaceGroups.clear();
    m_GroupsModel->setGroups(m_FaceGroups);
    if (!isLoggedIn(m_CurDevice)) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    QJsonObject data;
    data.insert(QStringLiteral("TypeFlags"), 1);
    data.insert(QStringLiteral("DefaultVal"), 0);
    data.insert(QStringLiteral("WithInternal"), 0);
    data.insert(QStringLiteral("SimpleInfo"), 0);
    postRequest(QStringLiteral("/API/AI/FDGroup/Get"), groupsRequestBody(data), GroupGetIndex);
    showWaitDialog(nullptr);
}

void ktRecognition::parseGroupsReply(const QJsonObject &obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    if (data.isEmpty() || data.value(QLatin1String("Result")).toInt(0) != 0) {
        stopWaitForDialg();
        showNotice(1527, NoticeKind::Failure);
        return;
    }
    showNotice(212, NoticeKind::Success);
    m_ui->m_pBtnAdd->setEnabled(true);
    m_ui->m_pBtnRefresh->setEnabled(true);
    m_ui->m_pBtnSaveGroupInfo->setEnabled(true);

    const QJsonArray groups = data.value(QLatin1String("Group")).toArray();
    if (m_CurDevice != nullptr) {
        m_CurDevice->faceGroups.clear();
        for (const QJsonValue &value : groups) {
            const QJsonObject group = value.toObject();
            m_CurDevice->faceGroups.insert(group.value(QLatin1String("Id")).toVariant().toLongLong(), group);
        }
        m_CurDevice->faceGroupsLoaded = true;
    }
    // "Count" never reaches past the array: positions beyond it would be
    // empty objects that a save would send back.
    const int count = qMin(data.value(QLatin1String("Count")).toInt(), groups.size());
    m_FaceGroups.clear();
    for (int i = 0; i < count; ++i)
        m_FaceGroups.append(groups.at(i).toObject());
    m_GroupsModel->setGroups(m_FaceGroups);
    QTableView *view = m_ui->m_pFaceView;
    for (int row = 0; row < m_GroupsModel->rowCount(); ++row) {
        openPlainPersistentEditor(view, m_GroupsModel->index(row, KTFaceGroupsDelegate::NameColumn));
        openPlainPersistentEditor(view, m_GroupsModel->index(row, KTFaceGroupsDelegate::EnabledColumn));
    }
    stopWaitForDialg();
}

int ktRecognition::nextGroupNumber(const QStringList &names)
{
    const auto taken = [&names](int k) {
        for (const QString &name : names) {
            if (!name.contains(QLatin1String("Group")))
                continue;
            QString rest = name;
            rest.remove(QStringLiteral("Group "));
            bool ok = false;
            const int number = rest.toInt(&ok, 10);
            if (ok && number == k)
                return true;
        }
        return false;
    };
    int k = names.size() + 1;
    // With fewer than 16 groups a free number between 1 and 16 exists; the
    // bound keeps a full table from looping.
    for (int tries = 0; tries <= MaxFaceGroups + names.size() && taken(k); ++tries)
        k = k >= MaxFaceGroups ? 1 : k + 1;
    return k;
}

void ktRecognition::AddFaceGroupforDev()
{
    if (m_GroupsModel->rowCount() >= MaxFaceGroups) {
        showNotice(1552, NoticeKind::Failure);
        return;
    }
    if (m_CurDevice == nullptr) {
        showNotice(485, NoticeKind::Failure);
        return;
    }
    if (!isLoggedIn(m_CurDevice)) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    const int k = nextGroupNumber(m_GroupsModel->groupNames());
    QJsonObject group;
    group.insert(QStringLiteral("DetectType"), 0);
    group.insert(QStringLiteral("Name"), QStringLiteral("Group %1").arg(k));
    QJsonObject data;
    data.insert(QStringLiteral("Group"), QJsonArray{group});
    postRequest(QStringLiteral("/API/AI/FDGroup/Add"), groupsRequestBody(data), GroupAddIndex);
    showWaitDialog(nullptr);
}

void ktRecognition::onGroupAddReply(const QJsonObject &obj)
{
    if (groupsReplyResult(obj) != 0) {
        stopWaitForDialg();
        showNotice(1529, NoticeKind::Failure);
        return;
    }
    // The waiting dialog stays up until the groups are read.
    GetFaceGroupsInfo();
}

void ktRecognition::SaveFaceGroupInfo()
{
    if (m_CurDevice == nullptr) {
        showNotice(485, NoticeKind::Failure);
        return;
    }
    if (!isLoggedIn(m_CurDevice)) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    QJsonArray groups;
    m_GroupsModel->appendGroupsTo(groups);
    m_SavedGroups = groups;
    QJsonObject data;
    data.insert(QStringLiteral("Group"), groups);
    postRequest(QStringLiteral("/API/AI/FDGroup/Modify"), groupsRequestBody(data), GroupModifyIndex);
    showWaitDialog(nullptr);
}

bool ktRecognition::groupModifyAccepted(const QJsonObject &obj)
{
    const QJsonArray result = obj.value(QLatin1String("data")).toObject().value(QLatin1String("Result")).toArray();
    if (result.isEmpty())
        return false;
    for (const QJsonValue &value : result) {
        if (value.toInt() != 0)
            return false;
    }
    return true;
}

void ktRecognition::parseGroupModifyReply(const QJsonObject &obj)
{
    const bool saved = groupModifyAccepted(obj);
    // The other face pages (the move-to dialog among them) read the
    // session's group map: what the device took is what they offer.
    if (saved && m_CurDevice != nullptr) {
        for (const QJsonValue &value : qAsConst(m_SavedGroups)) {
            const QJsonObject group = value.toObject();
            const qint64 id = group.value(QLatin1String("Id")).toVariant().toLongLong();
            if (m_CurDevice->faceGroups.contains(id))
                m_CurDevice->faceGroups.insert(id, group);
        }
    }
    m_SavedGroups = QJsonArray();
    showNotice(saved ? 1281 : 1171, saved ? NoticeKind::Success : NoticeKind::Failure);
    stopWaitForDialg();
}

void ktRecognition::DeleteFaceGroupInfo(int GroupID)
{
    if (m_CurDevice == nullptr) {
        showNotice(485, NoticeKind::Failure);
        return;
    }
    if (!isLoggedIn(m_CurDevice)) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    QJsonObject group;
    group.insert(QStringLiteral("Id"), GroupID);
    QJsonObject data;
    data.insert(QStringLiteral("Group"), QJsonArray{group});
    postRequest(QStringLiteral("/API/AI/FDGroup/Remove"), groupsRequestBody(data), GroupRemoveIndex);
    showWaitDialog(nullptr);
}

void ktRecognition::onGroupRemoveReply(const QJsonObject &obj)
{
    if (groupsReplyResult(obj) != 0) {
        stopWaitForDialg();
        showNotice(1528, NoticeKind::Failure);
        return;
    }
    GetFaceGroupsInfo();
}

void ktRecognition::onEditGroupFace(int groupId, QString groupName)
{
    openGroupFaceEditor(groupId, groupName);
}

void ktRecognition::openGroupFaceEditor(int groupId, const QString &groupName)
{
    if (m_CurDevice == nullptr) {
        showNotice(485, NoticeKind::Failure);
        return;
    }
    // The editor starts its search of the group's faces before it shows;
    // nothing is read again here when it closes.
    auto *editor = new ktChangeGroupFace(nullptr, m_CurDevice);
    editor->searchGroup(groupId);
    runDialog(editor, groupName);
}
