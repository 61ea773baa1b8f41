#include "accounts/widget_account_add.h"

#include "accounts/ktaccounttablemodel.h"
#include "accounts/ktchannelrightdelega.h"
#include "accounts/widget_account_copy.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "services/ktchannelrighttable.h"
#include "services/ktlog.h"
#include "storage/brands.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/widget_cipherstrength.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/toolwindowflags.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A password needs at least this many characters.
constexpr int accountAddMinPasswordLength = 8;

// The feature boxes: object name in the form, label, place in the rights
// grid and the TUser flag each one sets. The last one stays hidden.
struct AccountAddFeature
{
    const char *name;
    int textId;
    int row;
    int column;
    bool KTUser::*flag;
};

const AccountAddFeature accountAddFeatures[] = {
    {"m_pChkDevice", 1378, 2, 0, &KTUser::DeviceOP},
    {"m_pChkLogOP", 915, 2, 1, &KTUser::LogOP},
    {"m_pChkAlarmConfig", 917, 2, 2, &KTUser::AlarmConfig},
    {"m_pChkEmapOP", 918, 3, 0, &KTUser::EmapOP},
    {"m_pChkAttendanceOP", 1747, 3, 1, &KTUser::AttendanceOP},
    {"m_pChkTopologyOP", 1851, 3, 2, &KTUser::TopologyOP},
    {"m_pChkAISearchOP", 1677, 4, 0, &KTUser::AISearchOP},
    {"m_pChkDataAnalyzeOP", 1678, 4, 1, &KTUser::DataAnalyzeOP},
    {"m_pChkAISceneOP", 1679, 4, 2, &KTUser::AISceneOP},
    {"m_pChkAIConfigOP", 1523, 5, 0, &KTUser::AIConfigOP},
    {"m_pChkRecordOP", 916, 5, 1, &KTUser::LocalRecScheOP},
};
constexpr int accountAddFeatureCount = int(sizeof(accountAddFeatures) / sizeof(accountAddFeatures[0]));

// The channel rights in right-type order, with their labels.
struct AccountAddRight
{
    int textId;
    bool KTChannelRight::*right;
};

const AccountAddRight accountAddRights[Widget_Account_Add::RightTypeCount] = {
    {925, &KTChannelRight::LiveView},       {926, &KTChannelRight::PTZControl},
    {30, &KTChannelRight::Capture},         {207, &KTChannelRight::Record},
    {927, &KTChannelRight::Playback},       {928, &KTChannelRight::DownloadRecord},
    {1126, &KTChannelRight::RemoteRecord},  {930, &KTChannelRight::LocalPlayBack},
};

QLabel *accountAddLabel(QWidget *parent, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

void accountAddPasswordField(QLineEdit *edit, const char *name)
{
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(32);
    edit->setMinimumSize(180, 30);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
}

QPushButton *accountAddButton(QWidget *parent, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumWidth(100);
    return button;
}

} // namespace

Widget_Account_Add::Widget_Account_Add(bool addMode, KTUser *account, int row, QWidget *parent)
    : Widget_DialogBase(parent),
      m_addMode(addMode),
      m_row(addMode ? -1 : row)
{
    // A new account starts with the defaults of KTUser: an ordinary account
    // with every feature right.
    m_ownsAccount = addMode || account == nullptr;
    m_account = m_ownsAccount ? new KTUser(nullptr) : account;
    m_originalName = m_account->Name;

    buildForm();

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const KTUser *current = Model_ServiceLocator::getCurrentUser();
    const bool editingSelf = !addMode && current != nullptr && current->ID == m_account->ID;

    if (addMode) {
        m_pBtnCopy->hide();
        m_pLabRoleRight->setText(LanguageTable::text(923));
        m_pLabCurPwd->hide();
        m_pEdtCurPwd->hide();
        m_pLabNewPwd->setText(LanguageTable::text(177));
        if (tree != nullptr)
            tree->setItemsDisabled(false);
        OnChkAllClicked(true);
    } else {
        m_pBtnCopy->show();
        for (int i = 0; i < accountAddFeatureCount; ++i) {
            if (m_account->*accountAddFeatures[i].flag) {
                m_featureBoxes.at(i)->setChecked(true);
                OnChkRight(true);
            }
        }
        m_pEdtUserName->setText(m_account->Name);
        if (m_account->Type == 0) {
            m_pLabRoleRight->setText(LanguageTable::text(924));
            m_pEdtUserName->setEnabled(false);
        } else {
            m_pLabRoleRight->setText(LanguageTable::text(923));
            // Another account's password is not asked for: only the hash is
            // kept, so the fields stay empty and leaving them so keeps it.
            if (!editingSelf) {
                m_pLabCurPwd->hide();
                m_pEdtCurPwd->hide();
            }
        }
        if (tree != nullptr)
            tree->setItemsDisabled(editingSelf);
        if (editingSelf) {
            m_pChkAll->setEnabled(false);
            for (QCheckBox *box : qAsConst(m_featureBoxes))
                box->setEnabled(false);
            m_pBtnCopy->setEnabled(false);
            m_pBtnDefault->setEnabled(false);
        }
    }

    for (const AccountAddRight &right : accountAddRights)
        m_pListRights->addItem(LanguageTable::text(right.textId));
    m_pListRights->setCurrentRow(m_selectedRightType);
    connect(m_pListRights, &QListWidget::currentItemChanged, this, &Widget_Account_Add::OnListItemChanged);

    m_treeProxy = new ktTreeModelProxy(1, this);
    m_treeProxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    m_treeProxy->setDynamicSortFilter(true);
    if (tree != nullptr)
        m_treeProxy->setSourceModel(tree);
    m_pTreeGroup->setModel(m_treeProxy);
    m_pTreeGroup->setProxyModel(m_treeProxy);
    m_pTreeGroup->expandAll();
    m_delegate = new KTChannelRightDelega();
    m_pTreeGroup->setItemDelegate(m_delegate);
    connect(m_delegate, &KTChannelRightDelega::UpdataRightTree, this, &Widget_Account_Add::repaintTree);

    // A new account has no rows yet: showChannelChecks gives it every right
    // on every channel.
    if (!addMode)
        m_rights = KTChannelRightTable(nullptr).loadUserRights(m_account);
    showChannelChecks();

    m_pChkRecordOP->hide();
    if (!Brands::customer003())
        m_pBtnCopy->hide();
}

Widget_Account_Add::~Widget_Account_Add()
{
    // Editing oneself made the shared tree read-only; the other pages need it
    // back as it was.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->setItemsDisabled(false);
    // The view must not keep the delegate it paints with once it is gone.
    m_pTreeGroup->setItemDelegate(nullptr);
    delete m_delegate;
    qDeleteAll(m_rights);
    if (m_ownsAccount)
        delete m_account;
}

void Widget_Account_Add::buildForm()
{
    setObjectName(QStringLiteral("Widget_Account_Add"));
    resize(560, 619);
    // The frame takes the content's size: the minimum keeps the rights tree
    // tall enough to work in.
    setMinimumSize(560, 619);

    m_pLabRoleLeft = accountAddLabel(this, "m_pLabRoleLeft", 908);
    m_pLabRoleRight = accountAddLabel(this, "m_pLabRoleRight", 923);
    m_pLabUsername = accountAddLabel(this, "m_pLabUsername", 909);
    m_pEdtUserName = new QLineEdit(this);
    m_pEdtUserName->setObjectName(QStringLiteral("m_pEdtUserName"));
    m_pEdtUserName->setMaxLength(32);
    m_pEdtUserName->setMinimumSize(180, 30);
    if (!Brands::oem242()) {
        m_pEdtUserName->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_pEdtUserName));
    }
    m_pLabCurPwd = accountAddLabel(this, "m_pLabCurPwd", 910);
    m_pEdtCurPwd = new QLineEdit(this);
    accountAddPasswordField(m_pEdtCurPwd, "m_pEdtCurPwd");
    m_pLabNewPwd = accountAddLabel(this, "m_pLabNewPwd", 911);
    m_pEdtNewPwd = new ktLineEdit(this);
    accountAddPasswordField(m_pEdtNewPwd, "m_pEdtNewPwd");
    m_pWidgetCipherStrength = new Widget_CipherStrength(this);
    m_pWidgetCipherStrength->setObjectName(QStringLiteral("m_pWidgetCipherStrength"));
    m_pLabConfirm = accountAddLabel(this, "m_pLabConfirm", 912);
    m_pEdtConfirm = new QLineEdit(this);
    accountAddPasswordField(m_pEdtConfirm, "m_pEdtConfirm");
    m_pLabTips = new QLabel(this);
    m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
    m_pLabTips->setWordWrap(true);

    auto *gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(16);
    gridLayout->addWidget(m_pLabRoleLeft, 0, 0);
    gridLayout->addWidget(m_pLabRoleRight, 0, 1);
    gridLayout->addWidget(m_pLabUsername, 1, 0);
    gridLayout->addWidget(m_pEdtUserName, 1, 1);
    gridLayout->addWidget(m_pLabCurPwd, 2, 0);
    gridLayout->addWidget(m_pEdtCurPwd, 2, 1);
    gridLayout->addWidget(m_pLabNewPwd, 3, 0);
    gridLayout->addWidget(m_pEdtNewPwd, 3, 1);
    gridLayout->addWidget(m_pWidgetCipherStrength, 4, 1);
    gridLayout->addWidget(m_pLabConfirm, 5, 0);
    gridLayout->addWidget(m_pEdtConfirm, 5, 1);
    // The tips may be longer than the labels' column: they span both.
    gridLayout->addWidget(m_pLabTips, 6, 0, 1, 2);

    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3->addLayout(gridLayout);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pLabBaseRights = accountAddLabel(this, "m_pLabBaseRights", 913);
    m_pChkAll = new QCheckBox(LanguageTable::text(795), this);
    m_pChkAll->setObjectName(QStringLiteral("ChkAlarm"));
    m_pChkAll->setTristate(true);
    auto *horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->addWidget(m_pChkAll);
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->addWidget(m_pLabBaseRights, 0, 0);
    gridLayout_2->addLayout(horizontalLayout_4, 1, 0, 1, 3);
    QCheckBox **boxes[accountAddFeatureCount] = {
        &m_pChkDevice, &m_pChkLogOP, &m_pChkAlarmConfig, &m_pChkEmapOP,
        &m_pChkAttendanceOP, &m_pChkTopologyOP, &m_pChkAISearchOP, &m_pChkDataAnalyzeOP,
        &m_pChkAISceneOP, &m_pChkAIConfigOP, &m_pChkRecordOP};
    for (int i = 0; i < accountAddFeatureCount; ++i) {
        const AccountAddFeature &feature = accountAddFeatures[i];
        auto *box = new QCheckBox(LanguageTable::text(feature.textId), this);
        // The style sheet selects the visible boxes by one name.
        box->setObjectName(i == accountAddFeatureCount - 1 ? QLatin1String(feature.name)
                                                           : QLatin1String("ChkAlarm"));
        box->setProperty("featureName", QLatin1String(feature.name));
        gridLayout_2->addWidget(box, feature.row, feature.column);
        *boxes[i] = box;
        m_featureBoxes.append(box);
        connect(box, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkRight);
    }
    connect(m_pChkAll, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkAllClicked);

    m_pLabChannelRights = accountAddLabel(this, "m_pLabChannelRights", 920);
    m_pListRights = new QListWidget(this);
    m_pListRights->setObjectName(QStringLiteral("m_pListRights"));
    m_pListRights->setFocusPolicy(Qt::NoFocus);
    // The channel names need the room more than the eight right names.
    m_pListRights->setMaximumWidth(170);
    auto *verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->addWidget(m_pLabChannelRights);
    verticalLayout->addWidget(m_pListRights);

    m_pLabChannel = accountAddLabel(this, "m_pLabChannel", 921);
    m_pTreeGroup = new KtTreeView(this);
    m_pTreeGroup->setObjectName(QStringLiteral("m_pTreeGroup"));
    m_pTreeGroup->header()->setDefaultSectionSize(20);
    m_pTreeGroup->header()->setVisible(false);
    m_pTreeGroup->setFocusPolicy(Qt::NoFocus);
    m_pTreeGroup->setIconSize(QSize(16, 16));
    m_pTreeGroup->setChannelDragEnabled(false);
    auto *verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->addWidget(m_pLabChannel);
    verticalLayout_2->addWidget(m_pTreeGroup);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->addLayout(verticalLayout);
    horizontalLayout->addLayout(verticalLayout_2, 1);

    m_pBtnCopy = accountAddButton(this, 756);
    m_pBtnDefault = accountAddButton(this, 922);
    m_pBtnOk = accountAddButton(this, 754);
    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(9);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(m_pBtnCopy);
    horizontalLayout_2->addWidget(m_pBtnDefault);
    horizontalLayout_2->addWidget(m_pBtnOk);

    auto *gridLayout_3 = new QGridLayout(this);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->addLayout(horizontalLayout_3, 0, 0);
    gridLayout_3->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    gridLayout_3->addLayout(gridLayout_2, 2, 0);
    gridLayout_3->addLayout(horizontalLayout, 3, 0);
    gridLayout_3->addLayout(horizontalLayout_2, 4, 0);

    connect(m_pEdtNewPwd, &ktLineEdit::pwdChanged, m_pWidgetCipherStrength,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnOk, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnOk);
    connect(m_pBtnCopy, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnCopy);
    connect(m_pBtnDefault, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnDefault);
}

bool Widget_Account_Add::fail(int textId)
{
    m_pLabTips->setText(LanguageTable::text(textId));
    return false;
}

bool Widget_Account_Add::passwordMayStayEmpty() const
{
    // Editing another account: no current password is asked for.
    return !m_addMode && m_pEdtCurPwd->isHidden();
}

bool Widget_Account_Add::validateInput()
{
    const QString password = m_pEdtNewPwd->text();
    const QString confirmation = m_pEdtConfirm->text();
    const bool keepPassword = passwordMayStayEmpty() && password.isEmpty() && confirmation.isEmpty();
    if (!keepPassword) {
        if (password.size() < accountAddMinPasswordLength)
            return fail(1323);
        if (password != confirmation)
            return fail(943);
    }
    const QString name = m_pEdtUserName->text();
    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    if (name != m_originalName && accounts != nullptr && accounts->containsName(name))
        return fail(931);
    if (name.isEmpty())
        return fail(932);
    if (!m_pEdtCurPwd->isHidden() && !m_account->checkPassword(m_pEdtCurPwd->text()))
        return fail(933);
    if (!keepPassword && (password.isEmpty() || confirmation.isEmpty() || password != confirmation))
        return fail(934);

    m_account->Name = name;
    if (!keepPassword)
        m_account->setPassword(password);
    for (int i = 0; i < accountAddFeatureCount; ++i)
        m_account->*accountAddFeatures[i].flag = m_featureBoxes.at(i)->isChecked();
    m_pLabTips->clear();
    return true;
}

bool Widget_Account_Add::forEachChannelRow(bool replaceOtherAccounts, const ChannelRowVisit &visit)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return false;
    const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
    for (ktChannelData *channel : channels) {
        const qint64 channelId = qint64(channel->m_id);
        KTChannelRight *row = m_rights.value(channelId, nullptr);
        if (row == nullptr || (replaceOtherAccounts && row->UserID != m_account->ID)) {
            delete row;
            row = new KTChannelRight(nullptr);
            row->init(m_account->ID, channelId);
            m_rights.insert(channelId, row);
        }
        visit(tree, tree->indexForItem(channel), row);
    }
    return true;
}

void Widget_Account_Add::collectChannelChecks()
{
    bool KTChannelRight::*right = accountAddRights[m_selectedRightType].right;
    forEachChannelRow(true, [right](ktTreeModel *tree, const QModelIndex &at, KTChannelRight *row) {
        row->*right = tree->data(at, ktTreeModel::AccountRightCheckRole).toInt() == Qt::Checked;
    });
}

void Widget_Account_Add::showChannelChecks()
{
    // Every channel shows this account's own state: a check left from an
    // earlier dialog must not stand for a channel the account has no row for.
    bool KTChannelRight::*right = accountAddRights[m_selectedRightType].right;
    const auto show = [right](ktTreeModel *tree, const QModelIndex &at, KTChannelRight *row) {
        tree->setData(at, row->*right ? Qt::Checked : Qt::Unchecked, ktTreeModel::AccountRightCheckRole);
    };
    if (forEachChannelRow(false, show))
        repaintTree();
}

void Widget_Account_Add::repaintTree()
{
    m_pTreeGroup->viewport()->update();
}

void Widget_Account_Add::OnListItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    const int row = m_pListRights->row(current);
    if (row < 0 || row >= RightTypeCount)
        return;
    collectChannelChecks();
    m_selectedRightType = row;
    showChannelChecks();
}

void Widget_Account_Add::OnChkAllClicked(bool checked)
{
    m_pChkAll->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    for (QCheckBox *box : qAsConst(m_featureBoxes))
        box->setChecked(checked);
    m_selectAllCount = checked ? VisibleFeatureCount : 0;
}

void Widget_Account_Add::OnChkRight(bool checked)
{
    Q_UNUSED(checked)
    // Counted from the boxes themselves, so a box set twice is not counted
    // twice; the hidden local recording box does not count.
    m_selectAllCount = 0;
    for (QCheckBox *box : qAsConst(m_featureBoxes)) {
        if (box != m_pChkRecordOP && box->isChecked())
            ++m_selectAllCount;
    }
    if (m_selectAllCount == VisibleFeatureCount)
        m_pChkAll->setCheckState(Qt::Checked);
    else if (m_selectAllCount == 0)
        m_pChkAll->setCheckState(Qt::Unchecked);
    else
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
}

void Widget_Account_Add::OnBtnDefault()
{
    OnChkAllClicked(true);
    for (KTChannelRight *row : qAsConst(m_rights))
        row->init(row->UserID, row->GroupChannelID);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->checkAllChannelsForAccount();
    repaintTree();
}

void Widget_Account_Add::OnBtnOk()
{
    if (!validateInput())
        return;
    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    if (m_addMode) {
        // Without its row the account has no id: its rights and its log entry
        // would name nobody. The dialog stays open with what was typed.
        if (accounts == nullptr || !accounts->addUser(m_account)) {
            fail(1171);
            return;
        }
        for (KTChannelRight *row : qAsConst(m_rights))
            row->UserID = m_account->ID;
        collectChannelChecks();
        KTChannelRightTable(nullptr).insertRights(m_rights);
        KTLog::instance()->logUserAdded(m_account->Name);
    } else {
        if (accounts != nullptr)
            accounts->updateUserAt(m_row, m_account);
        collectChannelChecks();
        KTChannelRightTable(nullptr).updateRights(m_rights);
        // The logged-in account's own object follows its new name and password.
        KTUser *current = Model_ServiceLocator::getCurrentUser();
        if (current != nullptr && current != m_account && current->ID == m_account->ID) {
            current->Name = m_account->Name;
            current->Password = m_account->Password;
            current->PwdLength = m_account->PwdLength;
        }
        KTLog::instance()->logUserModified(m_account->Name);
    }
    emit doneRequest(ResultConfirmed, nullptr);
}

int Widget_Account_Add::runDialog(QWidget *content, const QString &title,
                                  const std::function<void()> &beforeClose)
{
    if (m_runDialog) {
        const int result = m_runDialog(content, title);
        beforeClose();
        delete content;
        return result;
    }
    Dialog_Base dialog(content, title, this);
    setToolWindowFlags(&dialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    const int result = dialog.exec();
    beforeClose();
    return result;
}

void Widget_Account_Add::OnBtnCopy()
{
    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    if (accounts == nullptr)
        return;
    QList<KTUser *> candidates;
    accounts->loadOrdinaryUsers(candidates);
    auto *copy = new Widget_Account_Copy();
    copy->setSourceUser(m_account);
    copy->setUsers(candidates);
    QList<KTUser *> chosen;
    const int result = runDialog(copy, LanguageTable::text(756), [copy, &chosen] { chosen = copy->selectedUsers(); });
    if (result == ResultConfirmed && !chosen.isEmpty()) {
        copyRightsTo(chosen);
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(720), NoticeKind::Success);
    }
    qDeleteAll(candidates);
}

void Widget_Account_Add::copyRightsTo(const QList<KTUser *> &users)
{
    // What is copied is what the dialog shows, the tree's checks included.
    collectChannelChecks();
    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    for (KTUser *user : users) {
        for (int i = 0; i < accountAddFeatureCount; ++i)
            user->*accountAddFeatures[i].flag = m_featureBoxes.at(i)->isChecked();
        if (accounts != nullptr)
            accounts->replaceUser(user);
        // The copies carry the chosen account's id; the dialog's own rows keep
        // the edited account's.
        KTChannelRightMap copied;
        for (const KTChannelRight *row : qAsConst(m_rights)) {
            auto *copy = new KTChannelRight(nullptr);
            copy->UserID = user->ID;
            copy->GroupChannelID = row->GroupChannelID;
            for (const AccountAddRight &right : accountAddRights)
                copy->*right.right = row->*right.right;
            copied.insert(copy->GroupChannelID, copy);
        }
        KTChannelRightTable(nullptr).updateRights(copied);
        qDeleteAll(copied);
        KTLog::instance()->logUserModified(user->Name);
    }
}
