#include "accounts/widget_account_table.h"

#include "accounts/ktaccounttablemodel.h"
#include "accounts/ktaccounttableview.h"
#include "accounts/widget_account_add.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/kttreemodel.h"
#include "model/tableviewsortproxy.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/toolwindowflags.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

Widget_Account_Table::Widget_Account_Table(QWidget *parent)
    : Widget_DialogBase(parent)
{
    buildForm();
    const struct
    {
        QPushButton *button;
        const char *icon;
    } buttons[] = {{m_pBtnAdd, "Equipmentmanagement/AddDevice"}, {m_pBtnDel, "Equipmentmanagement/DeleteDevice"}};
    for (const auto &b : buttons) {
        b.button->setText(QString());
        b.button->setObjectName(QStringLiteral("tablebtn"));
        b.button->setIcon(QIcon(skinImagePath(QLatin1String(b.icon), true, QStringLiteral("svg"))));
    }
    tableView->setDragEnabled(true);
    tableView->setShowGrid(false);

    m_model = Model_ServiceLocator::getAccountTableModel();
    m_proxy = new TableViewSortProxy(this);
    m_proxy->setDynamicSortFilter(true);
    if (m_model != nullptr) {
        m_proxy->setSourceModel(m_model);
        m_model->setSortProxy(m_proxy);
    }
    tableView->setTableModel(m_proxy, 4);

    CheckUserRights();
    if (m_model != nullptr) {
        connect(m_model, &ktAccountTableModel::curUserChangeSingal, this, &Widget_Account_Table::CheckUserRights);
        connect(m_model, &ktAccountTableModel::userLogsRemoved, this, &Widget_Account_Table::stopWaitForDialg);
    }
    connect(m_pBtnDel, &QPushButton::clicked, this, &Widget_Account_Table::OnDelBtnClicked);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Account_Table::OnAddBtnClicked);
    connect(tableView, &AccountCheckBoxTableView::editAccountRequest, this, &Widget_Account_Table::modifyRow);
    connect(tableView, &AccountCheckBoxTableView::deleteAccountRequest, this, &Widget_Account_Table::delChnRow);
    connect(this, &Widget_Account_Table::StartWaitForDialgRequest, this, &Widget_Account_Table::startWaitForDialg);
}

Widget_Account_Table::~Widget_Account_Table()
{
    delete m_waitingDialog;
}

WaitingDialog *Widget_Account_Table::waitingDialog() const
{
    return m_waitingDialog;
}

void Widget_Account_Table::buildForm()
{
    setObjectName(QStringLiteral("Widget_Account_Table"));
    resize(697, 444);
    verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pBtnAdd = new QPushButton(this);
    m_pBtnAdd->setObjectName(QStringLiteral("m_pBtnAdd"));
    m_pBtnAdd->setMinimumWidth(32);
    horizontalLayout->addWidget(m_pBtnAdd);
    m_pBtnDel = new QPushButton(this);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setMinimumWidth(32);
    horizontalLayout->addWidget(m_pBtnDel);
    horizontalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addLayout(horizontalLayout_2);
    tableView = new AccountCheckBoxTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    verticalLayout->addWidget(tableView);
    verticalLayout_2->addLayout(verticalLayout);
}

void Widget_Account_Table::CheckUserRights()
{
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    const bool administrator = rights != nullptr && rights->isAdministrator();
    m_pBtnAdd->setEnabled(administrator);
    m_pBtnDel->setEnabled(administrator);
}

int Widget_Account_Table::runDialog(QWidget *content, const QString &title)
{
    if (m_runDialog) {
        const int result = m_runDialog(content, title);
        delete content;
        return result;
    }
    // The frame deletes the content with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    setToolWindowFlags(&dialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec();
}

QWidget *Widget_Account_Table::makeAccountDialog(bool addMode, KTUser *account, int row)
{
    if (m_makeAccountDialog)
        return m_makeAccountDialog(addMode, account, row);
    return new Widget_Account_Add(addMode, account, row);
}

void Widget_Account_Table::showNotice(int textId, NoticeKind kind)
{
    // A refusal wears the failure look, not the green tick of a saved account.
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(LanguageTable::text(textId), NoticeContent::Text, kind);
}

void Widget_Account_Table::enableDeviceTree()
{
    // The account dialog disables the tree while the account in use edits itself.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->setItemsDisabled(false);
}

void Widget_Account_Table::OnAddBtnClicked()
{
    runDialog(makeAccountDialog(true, nullptr, -1), LanguageTable::text(942));
    enableDeviceTree();
}

void Widget_Account_Table::modifyRow(int viewRow)
{
    const int row = tableView->sourceRowOf(viewRow);
    KTUser *account = tableView->accountAt(viewRow);
    if (account == nullptr)
        return;
    if (runDialog(makeAccountDialog(false, account, row), LanguageTable::text(513)) == ResultConfirmed)
        showNotice(514, NoticeKind::Success);
    enableDeviceTree();
}

void Widget_Account_Table::delChnRow(int viewRow)
{
    const KTUser *account = tableView->accountAt(viewRow);
    if (account == nullptr || m_model == nullptr)
        return;
    if (!m_model->isDeletable(account)) {
        showNotice(941, NoticeKind::Failure);
        return;
    }
    const QString name = account->Name;
    if (runDialog(new Widget_ConfirmBox(LanguageTable::text(512)), LanguageTable::text(940)) != ResultConfirmed)
        return;
    // While the question was open the list may have changed: the account is
    // looked up again by its name.
    int row = -1;
    for (int i = 0; i < m_model->users().size(); ++i) {
        if (m_model->users().at(i)->Name == name) {
            row = i;
            break;
        }
    }
    if (!m_model->deleteUser(row))
        return;
    emitWaitRequest();
}

void Widget_Account_Table::OnDelBtnClicked()
{
    if (m_model == nullptr || m_model->rowCount() == 0) {
        showNotice(937, NoticeKind::Failure);
        return;
    }
    if (tableView->checkBoxHeader()->currentCheckState() == Qt::Unchecked || !m_model->hasCheckedRows()) {
        showNotice(938, NoticeKind::Failure);
        return;
    }
    if (runDialog(new Widget_ConfirmBox(LanguageTable::text(939)), LanguageTable::text(940)) != ResultConfirmed)
        return;
    if (!m_model->deleteCheckedUsers())
        showNotice(941, NoticeKind::Failure);
    emitWaitRequest();
}

void Widget_Account_Table::emitWaitRequest()
{
    const QPoint centre = tableView->mapToGlobal(QPoint(tableView->width() / 2, tableView->height() / 2));
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void Widget_Account_Table::startWaitForDialg(int x, int y)
{
    // Only while log rows are still being removed; they may be gone already.
    if (m_waitingDialog != nullptr || m_model == nullptr || !m_model->logRemovalPending())
        return;
    auto *dialog = new WaitingDialog(this, 1);
    m_waitingDialog = dialog;
    dialog->move(x - dialog->width() / 2, y - dialog->height() / 2);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->start();
    dialog->show();
    dialog->activateWindow();
}

void Widget_Account_Table::stopWaitForDialg()
{
    if (m_waitingDialog == nullptr)
        return;
    WaitingDialog *dialog = m_waitingDialog;
    m_waitingDialog = nullptr;
    dialog->stop();
    dialog->hide();
    dialog->deleteLater();
}
