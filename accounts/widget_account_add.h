#pragma once

#include "services/ktchannelright.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QString>

#include <functional>

class KTChannelRightDelega;
class KTUser;
class KtTreeView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class Widget_CipherStrength;
class ktLineEdit;
class ktTreeModel;
class ktTreeModelProxy;

// Adds a client account or edits one: name, password, feature rights and
// the channel rights per channel.
//
// The eight channel rights are shown one right type at a time as the
// account-rights checks of the device tree; the dialog keeps one rights row
// per channel and takes the tree's checks into it when another right type is
// chosen, before a copy, and on OK. Accounts keep only a salted hash of their
// password, so both password fields start empty; for another ordinary
// account, leaving both empty keeps the password it has.
class Widget_Account_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    // addMode with no account creates one; otherwise edits account, the
    // model's own object, shown at that row.
    Widget_Account_Add(bool addMode, KTUser *account, int row, QWidget *parent = nullptr);
    ~Widget_Account_Add() override;

    // Checks the form; the first failing rule shows its tip and the result
    // is false. Only on success does it write the name, the password and the
    // feature rights into the account.
    bool validateInput();
    // Takes the tree's checks of the selected right type into the rows.
    void collectChannelChecks();
    // Shows the rows' selected right type as the tree's checks; a channel
    // without a row gets a row with every right.
    void showChannelChecks();

    // Runs the copy dialog and returns its result; tests answer in place of
    // the user. The dialog reads the content's choice after it returns.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    int selectedRightType() const { return m_selectedRightType; }
    const KTChannelRightMap &rights() const { return m_rights; }
    KTUser *account() const { return m_account; }

    // The feature boxes the user sees (the local recording box stays hidden).
    static constexpr int VisibleFeatureCount = 10;
    static constexpr int RightTypeCount = 8;

public slots:
    void OnBtnOk();
    void OnBtnCopy();
    void OnBtnDefault();
    void OnListItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void OnChkAllClicked(bool checked);
    void OnChkRight(bool checked);

private:
    void buildForm();
    bool fail(int textId);
    bool passwordMayStayEmpty() const;
    void repaintTree();
    // Visits every channel of the tree with its index and this account's row
    // of rights for it, made where there is none yet (and where the row is
    // another account's, when asked); false when there is no tree.
    using ChannelRowVisit = std::function<void(ktTreeModel *tree, const QModelIndex &at, KTChannelRight *row)>;
    bool forEachChannelRow(bool replaceOtherAccounts, const ChannelRowVisit &visit);
    int runDialog(QWidget *content, const QString &title, const std::function<void()> &beforeClose);
    void copyRightsTo(const QList<KTUser *> &users);

    // The form.
    QLabel *m_pLabRoleLeft = nullptr;
    QLabel *m_pLabRoleRight = nullptr;
    QLabel *m_pLabUsername = nullptr;
    QLineEdit *m_pEdtUserName = nullptr;
    QLabel *m_pLabCurPwd = nullptr;
    QLineEdit *m_pEdtCurPwd = nullptr;
    QLabel *m_pLabNewPwd = nullptr;
    ktLineEdit *m_pEdtNewPwd = nullptr;
    Widget_CipherStrength *m_pWidgetCipherStrength = nullptr;
    QLabel *m_pLabConfirm = nullptr;
    QLineEdit *m_pEdtConfirm = nullptr;
    QLabel *m_pLabTips = nullptr;
    QLabel *m_pLabBaseRights = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QCheckBox *m_pChkDevice = nullptr;
    QCheckBox *m_pChkLogOP = nullptr;
    QCheckBox *m_pChkAlarmConfig = nullptr;
    QCheckBox *m_pChkEmapOP = nullptr;
    QCheckBox *m_pChkAttendanceOP = nullptr;
    QCheckBox *m_pChkTopologyOP = nullptr;
    QCheckBox *m_pChkAISearchOP = nullptr;
    QCheckBox *m_pChkDataAnalyzeOP = nullptr;
    QCheckBox *m_pChkAISceneOP = nullptr;
    QCheckBox *m_pChkAIConfigOP = nullptr;
    QCheckBox *m_pChkRecordOP = nullptr;
    QLabel *m_pLabChannelRights = nullptr;
    QListWidget *m_pListRights = nullptr;
    QLabel *m_pLabChannel = nullptr;
    KtTreeView *m_pTreeGroup = nullptr;
    QPushButton *m_pBtnCopy = nullptr;
    QPushButton *m_pBtnDefault = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    // The eleven feature boxes, in the order of the flag table.
    QList<QCheckBox *> m_featureBoxes;

    bool m_addMode = false;
    int m_row = -1;
    int m_selectedRightType = 0;
    int m_selectAllCount = 0;
    KTUser *m_account = nullptr;
    KTChannelRightMap m_rights;
    KTChannelRightDelega *m_delegate = nullptr;
    ktTreeModelProxy *m_treeProxy = nullptr;

    // A new account (add mode) belongs to the dialog: the account model lists
    // a copy of it once stored.
    bool m_ownsAccount = false;
    // The name the account had when the dialog opened.
    QString m_originalName;
    DialogRunner m_runDialog;
};
