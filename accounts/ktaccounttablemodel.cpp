#include "accounts/ktaccounttablemodel.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktalarmlogtable.h"
#include "services/ktchannelrighttable.h"
#include "services/ktlog.h"
#include "services/ktoperationlogtable.h"
#include "services/ktsystemlogtable.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/passwordcipher.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_confirmbox.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

ktAccountTableModel::ktAccountTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ktAccountTableModel::~ktAccountTableModel()
{
    clearUsers();
}

KTUser *ktAccountTableModel::currentUser()
{
    return Model_ServiceLocator::getCurrentUser();
}

void ktAccountTableModel::clearUsers()
{
    qDeleteAll(m_users);
    m_users.clear();
}

int ktAccountTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_users.size();
}

int ktAccountTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const KTUser *current = currentUser();
    return current != nullptr && current->Type == 1 ? 4 : 5;
}

QModelIndex ktAccountTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_users.size() || column < 0 || column >= 5)
        return QModelIndex();
    return createIndex(row, column, m_users.at(row));
}

KTUser *ktAccountTableModel::userAt(const QModelIndex &index) const
{
    QModelIndex source = index;
    if (m_proxy != nullptr && index.model() == m_proxy)
        source = m_proxy->mapToSource(index);
    if (!source.isValid() || source.model() != this)
        return nullptr;
    return static_cast<KTUser *>(source.internalPointer());
}

QVariant ktAccountTableModel::data(const QModelIndex &index, int role) const
{
    const KTUser *user = userAt(index);
    if (user == nullptr)
        return role == AccountDeletableRole ? QVariant(false) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == AccountDeletableRole) {
        const KTUser *current = currentUser();
        return user->Type != 0 && (current == nullptr || current->ID != user->ID);
    }
    if (role == AccountNotAdminRole)
        return user->Name != QLatin1String("admin") && user->ID != 1;
    if (role == Qt::CheckStateRole && index.column() == 4)
        return user->rowCheckState;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return m_users.indexOf(const_cast<KTUser *>(user)) + 1;
    case 1:
        return user->Name;
    case 2:
        return LanguageTable::text(user->Type == 0 ? 924 : 923);
    default:
        return QVariant();
    }
}

QVariant ktAccountTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    static const int ids[4] = {157, 303, 908, 817};
    return section < 4 ? LanguageTable::text(ids[section]) : tr(" ");
}

bool ktAccountTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    KTUser *user = userAt(index);
    if (role != Qt::CheckStateRole || user == nullptr)
        return false;
    const int state = value.toInt();
    if (state == Qt::Unchecked || state == Qt::Checked)
        user->rowCheckState = state;
    updateHeaderCheck();
    return true;
}

Qt::ItemFlags ktAccountTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 4)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void ktAccountTableModel::fillFromTable()
{
    clearUsers();
    KTUserTable table(nullptr);
    if (KTUser *admin = table.getAdminUser()) {
        m_users.append(new KTUser(*admin));
        delete admin;
    }
    const QList<KTUser *> others = table.getUsers();
    for (KTUser *user : others) {
        m_users.append(new KTUser(*user));
        delete user;
    }
}

void ktAccountTableModel::loadUsers()
{
    beginResetModel();
    fillFromTable();
    endResetModel();
    KTUserTable table(nullptr);
    const QStringList names = table.getUserNames();
    KTUser *latest = names.isEmpty() ? table.getAdminUser() : table.getUserByName(names.first());
    if (latest == nullptr)
        return;
    Model_ServiceLocator::setCurrentUser(new KTUser(*latest));
    delete latest;
}

void ktAccountTableModel::reloadUsers()
{
    KTUser *current = currentUser();
    if (current == nullptr)
        return;
    beginResetModel();
    if (current->Type == 1) {
        clearUsers();
        m_users.append(new KTUser(*current));
    } else {
        fillFromTable();
    }
    endResetModel();
}

bool ktAccountTableModel::addUser(KTUser *user)
{
    if (user == nullptr)
        return false;
    KTUserTable table(nullptr);
    if (!table.insertUser(user))
        return false;
    beginInsertRows(QModelIndex(), m_users.size(), m_users.size());
    m_users.append(new KTUser(*user));
    endInsertRows();
    return true;
}

void ktAccountTableModel::updateUserAt(int row, KTUser *user)
{
    if (user == nullptr)
        return;
    KTUserTable(nullptr).updateUser(user);
    beginResetModel();
    if (row >= 0 && row < m_users.size())
        m_users.at(row)->Name = user->Name;
    endResetModel();
}

void ktAccountTableModel::replaceUser(KTUser *user)
{
    if (user == nullptr)
        return;
    KTUserTable(nullptr).updateUser(user);
    beginResetModel();
    for (int row = 0; row < m_users.size(); ++row) {
        if (m_users.at(row)->Name != user->Name)
            continue;
        const int checkState = m_users.at(row)->rowCheckState;
        delete m_users.at(row);
        m_users[row] = new KTUser(*user);
        m_users[row]->rowCheckState = checkState;
    }
    endResetModel();
}

bool ktAccountTableModel::isDeletable(const KTUser *user) const
{
    if (user == nullptr || user->Type == 0)
        return false;
    const KTUser *current = currentUser();
    return current == nullptr || current->ID != user->ID;
}

bool ktAccountTableModel::hasCheckedRows() const
{
    for (const KTUser *user : m_users) {
        if (user->rowCheckState == Qt::Checked)
            return true;
    }
    return false;
}

bool ktAccountTableModel::deleteUser(int row)
{
    if (row < 0 || row >= m_users.size() || !isDeletable(m_users.at(row)))
        return false;
    beginResetModel();
    KTUser *user = m_users.at(row);
    KTUserTable(nullptr).deleteUser(user->Name);
    KTChannelRightTable(nullptr).deleteUserRights(user->ID);
    removeUserLogs(user->ID, user->Name);
    delete m_users.takeAt(row);
    endResetModel();
    updateHeaderCheck();
    return true;
}

bool ktAccountTableModel::deleteCheckedUsers()
{
    m_namesToRemove.clear();
    // The administrator and the account in use stay: when one of them is
    // checked nothing at all is deleted.
    for (const KTUser *user : qAsConst(m_users)) {
        if (user->rowCheckState == Qt::Checked && !isDeletable(user))
            return false;
    }
    beginResetModel();
    for (int row = m_users.size() - 1; row >= 0; --row) {
        if (m_users.at(row)->rowCheckState != Qt::Checked)
            continue;
        m_namesToRemove.prepend(m_users.at(row)->Name);
        delete m_users.takeAt(row);
    }
    KTUserTable table(nullptr);
    for (const QString &name : qAsConst(m_namesToRemove)) {
        KTUser *stored = table.getUserByName(name);
        if (stored == nullptr)
            continue;
        KTChannelRightTable(nullptr).deleteUserRights(stored->ID);
        removeUserLogs(stored->ID, name);
        table.deleteUser(name);
        delete stored;
    }
    endResetModel();
    updateHeaderCheck();
    return true;
}

bool ktAccountTableModel::switchUser(const QString &name, const QString &password, bool autoLogin,
                                     bool rememberPwd, bool confirm)
{
    KTUser *user = KTUserTable::loginUser(name, password, autoLogin, rememberPwd);
    if (user == nullptr)
        return false;
    const KTUser *current = currentUser();
    const bool otherUser = current != nullptr && !current->Name.isEmpty() && current->Name != name;
    // Another account does not inherit the live video of this one: the user
    // agrees to stop it first, or the switch does not happen.
    if (otherUser && confirm && !stopLiveChannelsForSwitch()) {
        delete user;
        return false;
    }
    // The previous account's log-out entry, when this switch replaces it.
    if (otherUser && confirm)
        KTLog::instance()->logLogout();
    Model_ServiceLocator::setCurrentUser(user);
    reloadUsers();
    KTLog::instance()->logLogin();
    if (otherUser)
        emit curUserChangeSingal();
    return true;
}

void ktAccountTableModel::removeUserLogs(qint64 userId, const QString &name)
{
    // The log rows go on the log database's thread; the deletion entry, of
    // the acting account, follows once they are gone.
    ++m_pendingLogRemovals;
    KTLog::instance()->removeUserLogs(userId, this, [this, name] {
        KTLog::instance()->logUserDeleted(name);
        if (--m_pendingLogRemovals == 0)
            emit userLogsRemoved();
    });
    // Entries of the account still waiting for the log database's next batch
    // (its log-out entry of a switch moments ago) are written after the
    // removal above: the same deletions, queued behind them, remove those too.
    DataBaseWrap::instance(QStringLiteral("Alarm"))
        ->queueSqlList(QVector<SqlStatement>{KTAlarmLogTable::removeUserLogsStatement(userId),
                                             KTSystemLogTable::removeUserLogsStatement(userId),
                                             KTOperationLogTable::removeUserLogsStatement(userId)});
}

int ktAccountTableModel::runDialog(QWidget *content, const QString &title)
{
    if (m_runDialog) {
        const int result = m_runDialog(content, title);
        delete content;
        return result;
    }
    Dialog_Base dialog(content, title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec();
}

bool ktAccountTableModel::stopLiveChannelsForSwitch()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return true;
    QList<QPointer<ktChannelData>> live;
    const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
    for (ktChannelData *channel : channels) {
        const int status = channel != nullptr ? channel->m_previewStatus : 0;
        if (status == 2 || status == 3 || status == 5)
            live.append(channel);
    }
    if (live.isEmpty())
        return true;
    if (runDialog(new Widget_ConfirmBox(LanguageTable::text(1133)), LanguageTable::text(277)) != ResultConfirmed)
        return false;
    // The frames are collected first: stopping a cell changes the registry.
    QList<QPointer<PreviewVideoFrame>> frames;
    for (const QPointer<ktChannelData> &channel : qAsConst(live)) {
        if (channel == nullptr)
            continue;
        const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(channel);
        for (PreviewVideo *cell : cells) {
            if (cell != nullptr && cell->frame() != nullptr && !frames.contains(cell->frame()))
                frames.append(cell->frame());
        }
    }
    for (const QPointer<PreviewVideoFrame> &frame : qAsConst(frames)) {
        if (frame != nullptr)
            frame->stopCellPreview(true);
    }
    return true;
}

bool ktAccountTableModel::checkPassword(const QString &name, const QString &password) const
{
    KTUser *user = KTUserTable(nullptr).getUserByNameAndPassword(name, password);
    const bool ok = user != nullptr;
    delete user;
    return ok;
}

bool ktAccountTableModel::isRememberedPasswordValid(KTUser *user) const
{
    if (user == nullptr)
        return false;
    KTUser *stored = KTUserTable(nullptr).getUserByName(user->Name);
    if (stored == nullptr)
        return false;
    // The remembered password is kept scrambled; it is valid while it is still
    // the password the account's hash was made from.
    const bool valid = !stored->LastLoginPwd.isEmpty()
        && stored->checkPassword(decryptPasswordText(stored->LastLoginPwd));
    delete stored;
    return valid;
}

bool ktAccountTableModel::containsName(const QString &name) const
{
    for (const KTUser *user : m_users) {
        if (user->Name == name)
            return true;
    }
    return false;
}

void ktAccountTableModel::userNames(QStringList &names) const
{
    for (const KTUser *user : m_users)
        names.append(user->Name);
}

QHash<qint64, QString> ktAccountTableModel::accountNames() const
{
    QHash<qint64, QString> names;
    for (const KTUser *user : m_users)
        names.insert(user->ID, user->Name);
    return names;
}

KTUser *ktAccountTableModel::adminUser() const
{
    return KTUserTable(nullptr).getAdminUser();
}

KTUser *ktAccountTableModel::findUserById(qint64 id) const
{
    for (KTUser *user : m_users) {
        if (user->ID == id)
            return user;
    }
    return nullptr;
}

void ktAccountTableModel::loadOrdinaryUsers(QList<KTUser *> &users) const
{
    users.append(KTUserTable(nullptr).getUsers());
}

void ktAccountTableModel::updateAutoLogin(KTUser *user)
{
    if (KTUser *listed = user != nullptr ? findUserById(user->ID) : nullptr)
        listed->AutoLogin = user->AutoLogin;
}

void ktAccountTableModel::setAllChecked(int checkState)
{
    beginResetModel();
    // Rows without a check box (the administrator, the account in use) keep theirs.
    for (KTUser *user : qAsConst(m_users)) {
        if (isDeletable(user))
            user->rowCheckState = checkState;
    }
    endResetModel();
}

void ktAccountTableModel::updateHeaderCheck()
{
    int checked = 0;
    for (const KTUser *user : qAsConst(m_users)) {
        if (user->rowCheckState == Qt::Checked)
            ++checked;
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == m_users.size())
        state = Qt::Checked;
    emit dataChangeToheader(state);
}

void ktAccountTableModel::refresh()
{
    beginResetModel();
    endResetModel();
    updateHeaderCheck();
}
