/*
 * Collects a new password twice and reports it by signal, either plain or together with a sealed
 * form. The constructor builds the form, and setPasswordPolicy may then attach a policy that
 * decides which way OK takes. OK either leaves a tip and keeps the form open, or emits the
 * password signal followed by doneRequest. Cancel uses the same pair of signals with an empty
 * password. The policy pointer is shared by the OK handler and the key getters, so it must stay
 * valid while it is set here.
 */
#include "widgets/dialogs/widget_changepwd.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/dialogs/passwordpolicy.h"
#include "widgets/inputs/ktlineedit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

widget_ChangePwd::widget_ChangePwd(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_ChangePwd"));
    resize(470, 430);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMaximumSize(470, 430);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addItem(new QSpacerItem(64, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(40);
    // Just the top and bottom margins are replaced; left and right keep the values the layout
    // reports.
    const QMargins defaults = column->contentsMargins();
    column->setContentsMargins(defaults.left(), 40, defaults.right(), 45);
    outer->addLayout(column);
    outer->addItem(new QSpacerItem(63, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *headingRow = new QHBoxLayout();
    headingRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pLabModPwd = new QLabel(LanguageTable::text(992), this);
    m_pLabModPwd->setObjectName(QStringLiteral("LabLogin"));
    m_pLabModPwd->setAlignment(Qt::AlignCenter);
    headingRow->addWidget(m_pLabModPwd);
    column->addLayout(headingRow);

    auto *fields = new QVBoxLayout();
    fields->setObjectName(QStringLiteral("verticalLayout"));
    fields->setSpacing(25);
    m_pLabWizard = new QLabel(this);
    m_pLabWizard->setObjectName(QStringLiteral("m_pLabWizard"));
    m_pLabWizard->setWordWrap(true);
    fields->addWidget(m_pLabWizard);
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(20);
    m_pLabNewPwd = new QLabel(LanguageTable::text(911), this);
    m_pLabNewPwd->setObjectName(QStringLiteral("m_pLabNewPwd"));
    grid->addWidget(m_pLabNewPwd, 0, 0);
    m_pEdtNewPwd = new ktLineEdit(this);
    m_pEdtNewPwd->setObjectName(QStringLiteral("m_pEdtNewPwd"));
    m_pEdtNewPwd->setMinimumSize(200, 42);
    grid->addWidget(m_pEdtNewPwd, 0, 1);
    m_pLabConPwd = new QLabel(LanguageTable::text(912), this);
    m_pLabConPwd->setObjectName(QStringLiteral("m_pLabConPwd"));
    grid->addWidget(m_pLabConPwd, 1, 0);
    m_pEdtConPwd = new ktLineEdit(this);
    m_pEdtConPwd->setObjectName(QStringLiteral("m_pEdtConPwd"));
    m_pEdtConPwd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pEdtConPwd->setMinimumSize(200, 42);
    grid->addWidget(m_pEdtConPwd, 1, 1);
    fields->addLayout(grid);
    m_pLabTip = new QLabel(this);
    m_pLabTip->setObjectName(QStringLiteral("LabelRedTip"));
    m_pLabTip->setWordWrap(true);
    fields->addWidget(m_pLabTip);
    column->addLayout(fields);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->setSpacing(12);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnOK = new QPushButton(LanguageTable::text(754), this);
    m_pBtnCancel = new QPushButton(LanguageTable::text(28), this);
    for (QPushButton *button : {m_pBtnOK, m_pBtnCancel}) {
        // Both buttons carry the same object name, so a lookup by name cannot tell them apart;
        // okButton and cancelButton can.
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setMinimumWidth(96);
        buttonRow->addWidget(button);
    }
    column->addLayout(buttonRow);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Printable ASCII only: what every device accepts in a password.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[ -~]+$")), this);
    const QIcon hidden(skinSvgPath(QStringLiteral("login/Invisible")));
    // Both fields share one validator, which accepts the characters from space (32) to tilde
    // (126). Its pattern needs at least one character, yet an empty field can still occur, since
    // the validator rates it as intermediate; onBtnOKClicked therefore tests for emptiness itself.
    for (ktLineEdit *edit : {m_pEdtNewPwd, m_pEdtConPwd}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setValidator(validator);
        edit->setPwdMaxLength(PasswordLength);
    }
    // The two actions are kept as members because ShowOrHidepassWord compares the sender with them
    // to find its field. They start with the hidden icon to match the Password echo mode set
    // above.
    m_newVisibility = m_pEdtNewPwd->addAction(hidden, QLineEdit::TrailingPosition);
    m_confirmVisibility = m_pEdtConPwd->addAction(hidden, QLineEdit::TrailingPosition);

    m_pLabWizard->setText(LanguageTable::text(993));

    connect(m_pBtnOK, &QPushButton::clicked, this, &widget_ChangePwd::onBtnOKClicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &widget_ChangePwd::onBtnCancelClicked);
    connect(m_newVisibility, &QAction::triggered, this, &widget_ChangePwd::ShowOrHidepassWord);
    connect(m_confirmVisibility, &QAction::triggered, this, &widget_ChangePwd::ShowOrHidepassWord);
}

// Passing null detaches the policy: the tool tips are cleared and OK goes back to the plain path.
// The rule text is read once here, so call this again if the policy's rules change later.
void widget_ChangePwd::setPasswordPolicy(PasswordPolicy *policy)
{
    m_policy = policy;
    const QString rules = policy ? policy->ruleText() : QString();
    m_pEdtNewPwd->setToolTip(rules);
    m_pEdtConPwd->setToolTip(rules);
}

QString widget_ChangePwd::publicKey() const
{
    return m_policy ? QString::fromStdString(m_policy->publicKey()) : QString();
}

int widget_ChangePwd::keySeq() const
{
    return m_policy ? m_policy->keySequence() : 0;
}

// Undoes showWizardAlert: both the standard text and the black colour are put back, as
// setWizardText sets the two together.
void widget_ChangePwd::showDefaultWarning()
{
    setWizardText(LanguageTable::text(993), Qt::black);
}

void widget_ChangePwd::showWizardAlert(QString text)
{
    setWizardText(text, Qt::red);
}

// The colour goes into the label's palette for the active, inactive and disabled groups alike. A
// style sheet that sets this label's text colour would take precedence over it.
void widget_ChangePwd::setWizardText(const QString &text, const QColor &colour)
{
    m_pLabWizard->setText(text);
    QPalette palette = m_pLabWizard->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, colour);
    m_pLabWizard->setPalette(palette);
}

// Runs the checks in order and returns at the first one that fails, with a tip shown and nothing
// emitted. The form then stays open for another try.
void widget_ChangePwd::onBtnOKClicked()
{
    const QString newText = m_pEdtNewPwd->text();
    const QString confirmText = m_pEdtConPwd->text();
    // Stored before any check, so after a refused attempt it holds the refused text; read it only
    // once the form has reported acceptance.
    originalPwd = newText;
    // One tip covers an empty field and a mismatch. The comparison is exact, so "Abc12" and
    // "abc12" are refused.
    if (newText.isEmpty() || confirmText.isEmpty() || newText != confirmText) {
        m_pLabTip->setText(LanguageTable::text(943));
        return;
    }
    // A policy without device rules is treated like no policy at all: the password goes out
    // through changePwd below.
    if (m_policy && m_policy->hasDeviceRules()) {
        // encryptPassword is the one call here that hands the new text to the policy;
        // checkPassword takes just an error pointer. Keep this order, and keep the sealed result
        // in a local until the check has passed.
        const QString sealed = m_policy->encryptPassword(newText);
        QString error;
        if (!m_policy->checkPassword(&error)) {
            m_pLabTip->setText(error);
            return;
        }
        // A password that could not be sealed for the device is never sent,
        // nor an older cipher text in its place.
        if (sealed.isEmpty()) {
            m_pLabTip->setText(LanguageTable::text(1020));
            return;
        }
        // Set before the signals so that a receiver of either one can already read it. doneRequest
        // comes last because it ends the dialog.
        encryptedPwd = sealed;
        emit encryChangePwd(newText, sealed);
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    emit changePwd(newText);
    emit doneRequest(ResultAccepted, nullptr);
}

// An empty string in changePwd stands for a cancelled change. It cannot be mistaken for a real
// password, because OK refuses empty fields before emitting.
void widget_ChangePwd::onBtnCancelClicked()
{
    emit changePwd(QString());
    emit doneRequest(ResultCancelled, nullptr);
}

// Serves both eye icons and finds the field through sender(), so it works only when triggered by a
// signal. Called directly, it gets no action, matches neither field and returns.
void widget_ChangePwd::ShowOrHidepassWord()
{
    auto *action = qobject_cast<QAction *>(sender());
    ktLineEdit *edit = action == m_newVisibility ? m_pEdtNewPwd
                       : action == m_confirmVisibility ? m_pEdtConPwd
                                                       : nullptr;
    if (!edit)
        return;
    // Each field switches on its own, and the icon shows the present state rather than what a
    // click would do.
    if (edit->echoMode() == QLineEdit::Password) {
        edit->setEchoMode(QLineEdit::Normal);
        action->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Visible"))));
    } else {
        edit->setEchoMode(QLineEdit::Password);
        action->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))));
    }
}
