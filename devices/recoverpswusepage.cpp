#include "devices/recoverpswusepage.h"

#include "accounts/widget_cipherstrength.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "devices/deviceslogging.h"
#include "widgets/ktfiledialog.h"
#include "widgets/ktlineedit.h"
#include "widgets/model_msghelper.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Ids of the 15 question texts; question id n is text n - 1.
constexpr int RecoveryUseFirstQuestionText = 1916;
constexpr int RecoveryUseQuestionCount = 15;
constexpr int RecoveryUseAnswerMode = 1931;
constexpr int RecoveryUseCertificateMode = 1932;
constexpr int RecoveryUseSuperCodeMode = 1933;

QLabel *recoveryUseLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLabel *recoveryUseTip(const QString &name, QWidget *parent)
{
    auto *tip = new QLabel(parent);
    tip->setObjectName(name);
    tip->setWordWrap(true);
    tip->setFixedWidth(200);
    return tip;
}

// A new or confirm field: bullets and a trailing eye that shows the text.
ktLineEdit *recoveryUsePasswordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new ktLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumHeight(30);
    edit->addAction(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))), QLineEdit::TrailingPosition);
    return edit;
}

} // namespace

recoverPswUsePage::recoverPswUsePage(QWidget *parent)
    : Widget_DialogBase(parent)
{
    for (int i = 0; i < RecoveryUseQuestionCount; ++i)
        m_questionTexts << LanguageTable::text(RecoveryUseFirstQuestionText + i);
    buildForm();

    m_hashWatcher = new QFutureWatcher<std::vector<std::string>>(this);
    connect(m_hashWatcher, &QFutureWatcherBase::finished, this, &recoverPswUsePage::answersDerived);

    connect(m_pOkButton, &QPushButton::clicked, this, &recoverPswUsePage::onBtnOkClicked);
    connect(m_pImport, &QPushButton::clicked, this, &recoverPswUsePage::onBtnImportClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, [this] {
        // A derivation still running ends unseen.
        m_deriving = false;
        m_pOkButton->setEnabled(true);
        emit doneRequest(ResultCancelled, nullptr);
    });
    connect(m_pModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { swtichPage(m_pModeCombo->itemText(index)); });
    for (int i = 0; i < 3; ++i) {
        for (ktLineEdit *edit : {m_pNewPwdEdit[i], m_pComfirmPwdEdit[i]}) {
            for (QAction *action : edit->actions())
                connect(action, &QAction::triggered, this, &recoverPswUsePage::ShowpassWord);
        }
        connect(m_pNewPwdEdit[i], &ktLineEdit::pwdChanged, m_pCipher[i],
                &Widget_CipherStrength::onPasswordEditTextChange);
    }
}

recoverPswUsePage::~recoverPswUsePage() = default;

void recoverPswUsePage::buildForm()
{
    setObjectName(QStringLiteral("recoverPswUsePage"));
    // Wide enough for the longest question text and for the rule messages
    // beside the password fields.
    resize(680, 470);
    setMinimumSize(680, 470);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(24, 16, 24, 16);
    outer->setSpacing(10);

    auto *modeRow = new QHBoxLayout();
    modeRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_pModeLab = recoveryUseLabel(QStringLiteral("m_pModeLab"), LanguageTable::text(1943), this);
    m_pModeLab->setMinimumWidth(110);
    modeRow->addWidget(m_pModeLab);
    m_pModeCombo = new QComboBox(this);
    m_pModeCombo->setObjectName(QStringLiteral("m_pModeCombo"));
    m_pModeCombo->setMinimumHeight(30);
    modeRow->addWidget(m_pModeCombo, 1);
    modeRow->addSpacing(200);
    outer->addLayout(modeRow);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack, 1);

    // Each page ends with the new password, its strength and its confirmation.
    auto addPasswordRows = [this](QGridLayout *grid, int row, int n, QWidget *page, const QString &confirmLabel,
                                  QLabel *newTip, QLabel *confirmTip) {
        const QString number = QString::number(n + 1);
        grid->addWidget(recoveryUseLabel(QStringLiteral("m_pNewPwdLab") + number, LanguageTable::text(911), page),
                        row, 0);
        m_pNewPwdEdit[n] = recoveryUsePasswordEdit(QStringLiteral("m_pNewPwdEdit") + number, page);
        grid->addWidget(m_pNewPwdEdit[n], row, 1);
        grid->addWidget(newTip, row, 2);
        grid->addWidget(
            recoveryUseLabel(QStringLiteral("m_pPwdStrengthLab") + number, LanguageTable::text(953), page), row + 1, 0);
        m_pCipher[n] = new Widget_CipherStrength(page);
        m_pCipher[n]->setObjectName(QStringLiteral("m_pCipher") + number);
        grid->addWidget(m_pCipher[n], row + 1, 1);
        grid->addWidget(recoveryUseLabel(confirmLabel, LanguageTable::text(912), page), row + 2, 0);
        m_pComfirmPwdEdit[n] = recoveryUsePasswordEdit(QStringLiteral("m_pComfirmPwdEdit") + number, page);
        grid->addWidget(m_pComfirmPwdEdit[n], row + 2, 1);
        grid->addWidget(confirmTip, row + 2, 2);
        grid->setRowStretch(row + 3, 1);
    };
    auto newGrid = [](QWidget *page) {
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(0, 4, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(8);
        grid->setColumnMinimumWidth(0, 110);
        grid->setColumnStretch(1, 1);
        return grid;
    };

    m_pQuesPage = new QWidget(m_stack);
    m_pQuesPage->setObjectName(QStringLiteral("m_pQuesPage"));
    QGridLayout *questions = newGrid(m_pQuesPage);
    for (int i = 0; i < 5; ++i)
        m_pToolLab[i] = recoveryUseTip(QStringLiteral("m_pToolLab") + QString::number(i + 1), m_pQuesPage);
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        questions->addWidget(
            recoveryUseLabel(QStringLiteral("m_pQuesLab") + number, LanguageTable::text(1939 + i), m_pQuesPage), 2 * i,
            0);
        m_pQuesCombo[i] = new QComboBox(m_pQuesPage);
        m_pQuesCombo[i]->setObjectName(QStringLiteral("m_pQuesCombo") + number);
        m_pQuesCombo[i]->setMinimumHeight(30);
        m_pQuesCombo[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_pQuesCombo[i]->setMinimumContentsLength(20);
        questions->addWidget(m_pQuesCombo[i], 2 * i, 1, 1, 2);
        questions->addWidget(
            recoveryUseLabel(QStringLiteral("m_pAnswerLab") + number, LanguageTable::text(950), m_pQuesPage),
            2 * i + 1, 0);
        m_pAnswerEdit[i] = new QLineEdit(m_pQuesPage);
        m_pAnswerEdit[i]->setObjectName(QStringLiteral("m_pAnswerEdit") + number);
        m_pAnswerEdit[i]->setMinimumHeight(30);
        questions->addWidget(m_pAnswerEdit[i], 2 * i + 1, 1);
        questions->addWidget(m_pToolLab[i], 2 * i + 1, 2);
    }
    addPasswordRows(questions, 6, 0, m_pQuesPage, QStringLiteral("m_pConfirmPwdLab1"), m_pToolLab[3], m_pToolLab[4]);
    m_stack->addWidget(m_pQuesPage);

    m_pCertificatePage = new QWidget(m_stack);
    m_pCertificatePage->setObjectName(QStringLiteral("m_pCertificatePage"));
    QGridLayout *certificate = newGrid(m_pCertificatePage);
    certificate->addWidget(recoveryUseLabel(QStringLiteral("m_pCertificateLabel"), LanguageTable::text(1932),
                                            m_pCertificatePage),
                           0, 0);
    m_pCertificateEdit = new QLineEdit(m_pCertificatePage);
    m_pCertificateEdit->setObjectName(QStringLiteral("m_pCertificateEdit"));
    m_pCertificateEdit->setMinimumHeight(30);
    certificate->addWidget(m_pCertificateEdit, 0, 1);
    m_pImport = new QPushButton(LanguageTable::text(815), m_pCertificatePage);
    certificate->addWidget(m_pImport, 0, 2, Qt::AlignLeft);
    m_pCerToolTip[0] = recoveryUseTip(QStringLiteral("m_pCerToolTip1"), m_pCertificatePage);
    m_pCerToolTip[1] = recoveryUseTip(QStringLiteral("m_pCerToolTip2"), m_pCertificatePage);
    addPasswordRows(certificate, 1, 1, m_pCertificatePage, QStringLiteral("m_pConfirmPwdLab2"), m_pCerToolTip[0],
                    m_pCerToolTip[1]);
    m_stack->addWidget(m_pCertificatePage);

    m_pSuperCodePage = new QWidget(m_stack);
    m_pSuperCodePage->setObjectName(QStringLiteral("m_pSuperCodePage"));
    QGridLayout *superCode = newGrid(m_pSuperCodePage);
    superCode->addWidget(
        recoveryUseLabel(QStringLiteral("m_pSuperCodeLab"), LanguageTable::text(1933), m_pSuperCodePage), 0, 0);
    m_pSuperCodeEdit = new QLineEdit(m_pSuperCodePage);
    m_pSuperCodeEdit->setObjectName(QStringLiteral("m_pSuperCodeEdit"));
    m_pSuperCodeEdit->setMinimumHeight(30);
    superCode->addWidget(m_pSuperCodeEdit, 0, 1);
    m_pToolTipSuperCode[0] = recoveryUseTip(QStringLiteral("m_pToolTipSuperCode1"), m_pSuperCodePage);
    m_pToolTipSuperCode[1] = recoveryUseTip(QStringLiteral("m_pToolTipSuperCode2"), m_pSuperCodePage);
    addPasswordRows(superCode, 1, 2, m_pSuperCodePage, QStringLiteral("m_pComfirmLabel3"), m_pToolTipSuperCode[0],
                    m_pToolTipSuperCode[1]);
    m_stack->addWidget(m_pSuperCodePage);

    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_pOkButton = new QPushButton(LanguageTable::text(754), this);
    m_pCancelButton = new QPushButton(LanguageTable::text(28), this);
    buttons->addWidget(m_pOkButton);
    buttons->addWidget(m_pCancelButton);
    outer->addLayout(buttons);

    // The table-button look of the style sheet; tests find the buttons by text.
    for (QPushButton *button : {m_pOkButton, m_pCancelButton, m_pImport}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setMinimumWidth(96);
    }
}

void recoverPswUsePage::setPasswordSecurity(const DevicePasswordSecurity &security)
{
    m_security = security;
    applySecurity();
}

void recoverPswUsePage::applySecurity()
{
    // Only ids that name one of the 15 questions count; the device holds
    // answers for three.
    QList<int> questionIds;
    for (int id : qAsConst(m_security.questionIds)) {
        if (id >= 1 && id <= RecoveryUseQuestionCount)
            questionIds << id;
    }
    const bool answers = m_security.modes.contains(QStringLiteral("Answer")) && questionIds.size() >= 3;
    const bool certificate = m_security.modes.contains(QStringLiteral("Certificate"));
    const bool superCode = m_security.modes.contains(QStringLiteral("SuperPwd"));

    {
        const QSignalBlocker block(m_pModeCombo);
        m_pModeCombo->clear();
        for (QWidget *page : {m_pQuesPage, m_pCertificatePage, m_pSuperCodePage})
            m_stack->removeWidget(page);
        if (answers) {
            m_pModeCombo->addItem(LanguageTable::text(RecoveryUseAnswerMode));
            m_stack->addWidget(m_pQuesPage);
        }
        if (certificate) {
            m_pModeCombo->addItem(LanguageTable::text(RecoveryUseCertificateMode));
            m_stack->addWidget(m_pCertificatePage);
        }
        if (superCode) {
            m_pModeCombo->addItem(LanguageTable::text(RecoveryUseSuperCodeMode));
            m_stack->addWidget(m_pSuperCodePage);
        }
    }
    swtichPage(m_pModeCombo->currentText());
    m_pOkButton->setEnabled(m_pModeCombo->count() > 0);

    for (int i = 0; i < 3; ++i) {
        m_pQuesCombo[i]->clear();
        if (answers)
            m_pQuesCombo[i]->addItem(m_questionTexts.at(questionIds.at(i) - 1));
        m_pQuesCombo[i]->setEnabled(false);
        m_pAnswerEdit[i]->setMaxLength(qMax(0, m_security.answerMaxLength));
    }
    if (m_security.maxLength > 0) {
        for (int i = 0; i < 3; ++i) {
            m_pNewPwdEdit[i]->setPwdMaxLength(m_security.maxLength);
            m_pComfirmPwdEdit[i]->setPwdMaxLength(m_security.maxLength);
        }
    }
    m_pCertificateEdit->setEnabled(false);
    // The red look of the style sheet, also when the form was polished before.
    for (QLabel *tip : tipLabels()) {
        tip->setObjectName(QStringLiteral("LabelRedTip"));
        tip->style()->unpolish(tip);
        tip->style()->polish(tip);
    }
}

QList<QLabel *> recoverPswUsePage::tipLabels() const
{
    return {m_pToolLab[0],    m_pToolLab[1],    m_pToolLab[2],           m_pToolLab[3],          m_pToolLab[4],
            m_pCerToolTip[0], m_pCerToolTip[1], m_pToolTipSuperCode[0], m_pToolTipSuperCode[1]};
}

void recoverPswUsePage::swtichPage(const QString &mode)
{
    if (mode == LanguageTable::text(RecoveryUseAnswerMode))
        m_stack->setCurrentWidget(m_pQuesPage);
    else if (mode == LanguageTable::text(RecoveryUseCertificateMode))
        m_stack->setCurrentWidget(m_pCertificatePage);
    else if (mode == LanguageTable::text(RecoveryUseSuperCodeMode))
        m_stack->setCurrentWidget(m_pSuperCodePage);
}

void recoverPswUsePage::ShowpassWord()
{
    auto *action = qobject_cast<QAction *>(sender());
    auto *edit = action != nullptr ? qobject_cast<QLineEdit *>(action->parent()) : nullptr;
    if (edit == nullptr)
        return;
    if (edit->echoMode() == QLineEdit::Password) {
        edit->setEchoMode(QLineEdit::Normal);
        action->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Visible"))));
    } else if (edit->echoMode() == QLineEdit::Normal) {
        edit->setEchoMode(QLineEdit::Password);
        action->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))));
    }
}

QString recoverPswUsePage::chooseFile()
{
    if (m_chooseFile)
        return m_chooseFile();
    KTFileDialog dialog;
    dialog.nameFilter = QStringLiteral("*.txt");
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.exec();
    return dialog.selectedFile;
}

void recoverPswUsePage::onBtnImportClicked()
{
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcDevices, "certificate import: the file could not be opened");
        failed();
        return;
    }
    // The first line as read, line end included.
    const QByteArray line = file.readLine(MaxCertificateBytes + 1);
    if (line.size() > MaxCertificateBytes) {
        qCWarning(lcDevices, "certificate import: the first line is longer than %d bytes", MaxCertificateBytes);
        failed();
        return;
    }
    m_pCertificateEdit->setText(QFileInfo(path).fileName());
    m_certificateText = QString::fromUtf8(line);
    m_certificateLoaded = true;
}

QJsonObject recoverPswUsePage::sealedPassword(const QString &password)
{
    const std::string cipher = m_security.encryptPassword(password.toUtf8().toStdString());
    if (cipher.empty())
        return QJsonObject();
    return QJsonObject{{QStringLiteral("seq"), m_security.peerKeyInfo().seq},
                       {QStringLiteral("peer_key"), QString::fromStdString(m_security.ownPublicKey())},
                       {QStringLiteral("cipher"), QString::fromStdString(cipher)}};
}

void recoverPswUsePage::finish(const QJsonObject &data, const QString &password)
{
    m_resultBody = QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
    m_newPassword = password;
    emit doneRequest(ResultAccepted, nullptr);
}

void recoverPswUsePage::failed()
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(LanguageTable::text(1020), 0, false, false, 3000);
}

void recoverPswUsePage::onBtnOkClicked()
{
    if (m_deriving)
        return;
    m_resultBody = QJsonObject();
    QWidget *page = m_stack->currentWidget();
    if (page == m_pQuesPage)
        acceptAnswers();
    else if (page == m_pCertificatePage)
        acceptCertificate();
    else if (page == m_pSuperCodePage)
        acceptSuperCode();
}

void recoverPswUsePage::acceptAnswers()
{
    const QString password = m_pNewPwdEdit[0]->text();
    auto showBoth = [this](const QString &text) {
        m_pToolLab[3]->setText(text);
        m_pToolLab[4]->setText(text);
    };
    if (password != m_pComfirmPwdEdit[0]->text()) {
        showBoth(LanguageTable::text(943));
        return;
    }
    m_security.passwordUnderCheck = password;
    QString message;
    if (!m_security.check(message)) {
        showBoth(message);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_pAnswerEdit[i]->text().isEmpty()) {
            m_pToolLab[i]->setText(LanguageTable::text(1934));
            return;
        }
    }
    if (password.isEmpty()) {
        m_pToolLab[3]->setText(LanguageTable::text(1823));
        return;
    }
    if (m_pComfirmPwdEdit[0]->text().isEmpty()) {
        m_pToolLab[4]->setText(LanguageTable::text(1823));
        return;
    }
    const QJsonObject sealed = sealedPassword(password);
    if (sealed.isEmpty()) {
        qCWarning(lcDevices, "password reset: the new password could not be sealed for the device");
        failed();
        return;
    }

    // The device's iteration count may be high: the hashes are derived on a
    // worker thread, from copies of the salt and the count, so the record
    // itself is never read there.
    std::vector<std::string> answers;
    for (const QLineEdit *edit : m_pAnswerEdit)
        answers.push_back(edit->text().toUtf8().toStdString());
    const std::string salt = m_security.saltInfo().key;
    const qint32 iterations = m_security.iterations;
    m_pendingPassword = sealed;
    m_pendingNewPassword = password;
    m_deriving = true;
    m_pOkButton->setEnabled(false);
    m_hashWatcher->setFuture(QtConcurrent::run([answers, salt, iterations]() {
        std::vector<std::string> hashes;
        for (const std::string &answer : answers)
            hashes.push_back(DevicePasswordSecurity::deriveAnswerHash(answer, salt, iterations));
        return hashes;
    }));
}

void recoverPswUsePage::answersDerived()
{
    if (!m_deriving)
        return;
    m_deriving = false;
    m_pOkButton->setEnabled(true);
    const std::vector<std::string> hashes = m_hashWatcher->result();
    QJsonArray ciphers;
    for (const std::string &hash : hashes) {
        if (hash.empty()) {
            qCWarning(lcDevices, "password reset: an answer hash could not be derived");
            failed();
            return;
        }
        ciphers.append(QString::fromStdString(hash));
    }
    const QJsonObject data{
        {QStringLiteral("mode"), QStringLiteral("Answer")},
        {QStringLiteral("enc_answers"),
         QJsonObject{{QStringLiteral("seq"), m_security.saltInfo().seq}, {QStringLiteral("cipher"), ciphers}}},
        {QStringLiteral("base_enc_password"), m_pendingPassword}};
    const QString password = m_pendingNewPassword;
    m_pendingPassword = QJsonObject();
    m_pendingNewPassword.clear();
    finish(data, password);
}

void recoverPswUsePage::acceptCertificate()
{
    auto showBoth = [this](const QString &text) {
        m_pCerToolTip[0]->setText(text);
        m_pCerToolTip[1]->setText(text);
    };
    if (!m_certificateLoaded) {
        showBoth(LanguageTable::text(1936));
        return;
    }
    const QString password = m_pNewPwdEdit[1]->text();
    m_security.passwordUnderCheck = password;
    if (password != m_pComfirmPwdEdit[1]->text()) {
        showBoth(LanguageTable::text(943));
        return;
    }
    QString message;
    if (!m_security.check(message)) {
        showBoth(message);
        return;
    }
    const QJsonObject sealed = sealedPassword(password);
    if (sealed.isEmpty()) {
        qCWarning(lcDevices, "password reset: the new password could not be sealed for the device");
        failed();
        return;
    }
    finish(QJsonObject{{QStringLiteral("certificate"), m_certificateText},
                       {QStringLiteral("mode"), QStringLiteral("Certificate")},
                       {QStringLiteral("base_enc_password"), sealed}},
           password);
}

void recoverPswUsePage::acceptSuperCode()
{
    auto showBoth = [this](const QString &text) {
        m_pToolTipSuperCode[0]->setText(text);
        m_pToolTipSuperCode[1]->setText(text);
    };
    const QString password = m_pNewPwdEdit[2]->text();
    if (password != m_pComfirmPwdEdit[2]->text()) {
        showBoth(LanguageTable::text(943));
        return;
    }
    m_security.passwordUnderCheck = password;
    QString message;
    if (!m_security.check(message)) {
        showBoth(message);
        return;
    }
    if (m_pSuperCodeEdit->text().isEmpty()) {
        showBoth(LanguageTable::text(1935));
        return;
    }
    const QJsonObject sealed = sealedPassword(password);
    if (sealed.isEmpty()) {
        qCWarning(lcDevices, "password reset: the new password could not be sealed for the device");
        failed();
        return;
    }
    finish(QJsonObject{{QStringLiteral("super_pwd"), m_pSuperCodeEdit->text()},
                       {QStringLiteral("mode"), QStringLiteral("SuperPwd")},
                       {QStringLiteral("base_enc_password"), sealed}},
           password);
}
