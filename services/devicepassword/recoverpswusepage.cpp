#include "services/devicepassword/recoverpswusepage.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "services/deviceslogging.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/widget_cipherstrength.h"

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

QString recoveryUseOpenDialog()
{
    KTFileDialog dialog;
    dialog.nameFilter = QStringLiteral("*.txt");
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.exec();
    return dialog.selectedFile;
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
    : DeviceRecoveryPage(parent)
{
    buildForm();

    m_hashWatcher = new QFutureWatcher<std::vector<std::string>>(this);
    connect(m_hashWatcher, &QFutureWatcherBase::finished, this, &recoverPswUsePage::answersDerived);

    connect(m_pOkButton, &QPushButton::clicked, this, &recoverPswUsePage::onBtnOkClicked);
    connect(m_pImport, &QPushButton::clicked, this, &recoverPswUsePage::onBtnImportClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, [this] {
        // A derivation still running ends unseen, and so does an answer
        // still awaited.
        m_deriving = false;
        m_sending = false;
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
    m_pModeLab = newLabel(QStringLiteral("m_pModeLab"), LanguageTable::text(1943), this);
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
        grid->addWidget(newLabel(QStringLiteral("m_pNewPwdLab") + number, LanguageTable::text(911), page),
                        row, 0);
        m_pNewPwdEdit[n] = recoveryUsePasswordEdit(QStringLiteral("m_pNewPwdEdit") + number, page);
        grid->addWidget(m_pNewPwdEdit[n], row, 1);
        grid->addWidget(newTip, row, 2);
        grid->addWidget(
            newLabel(QStringLiteral("m_pPwdStrengthLab") + number, LanguageTable::text(953), page), row + 1, 0);
        m_pCipher[n] = new Widget_CipherStrength(page);
        m_pCipher[n]->setObjectName(QStringLiteral("m_pCipher") + number);
        grid->addWidget(m_pCipher[n], row + 1, 1);
        grid->addWidget(newLabel(confirmLabel, LanguageTable::text(912), page), row + 2, 0);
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
            newLabel(QStringLiteral("m_pQuesLab") + number, LanguageTable::text(1939 + i), m_pQuesPage), 2 * i,
            0);
        m_pQuesCombo[i] = newQuestionBox(QStringLiteral("m_pQuesCombo") + number, 30, m_pQuesPage);
        questions->addWidget(m_pQuesCombo[i], 2 * i, 1, 1, 2);
        questions->addWidget(
            newLabel(QStringLiteral("m_pAnswerLab") + number, LanguageTable::text(950), m_pQuesPage),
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
    certificate->addWidget(newLabel(QStringLiteral("m_pCertificateLabel"), LanguageTable::text(1932),
                                            m_pCertificatePage),
                           0, 0);
    m_pCertificateEdit = new QLineEdit(m_pCertificatePage);
    m_pCertificateEdit->setObjectName(QStringLiteral("m_pCertificateEdit"));
    m_pCertificateEdit->setMinimumHeight(30);
    certificate->addWidget(m_pCertificateEdit, 0, 1);
    m_pImport = new QPushButton(LanguageTable::text(815), m_pCertificatePage);
    tableButtonLook(m_pImport);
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
        newLabel(QStringLiteral("m_pSuperCodeLab"), LanguageTable::text(1933), m_pSuperCodePage), 0, 0);
    m_pSuperCodeEdit = new QLineEdit(m_pSuperCodePage);
    m_pSuperCodeEdit->setObjectName(QStringLiteral("m_pSuperCodeEdit"));
    m_pSuperCodeEdit->setMinimumHeight(30);
    superCode->addWidget(m_pSuperCodeEdit, 0, 1);
    m_pToolTipSuperCode[0] = recoveryUseTip(QStringLiteral("m_pToolTipSuperCode1"), m_pSuperCodePage);
    m_pToolTipSuperCode[1] = recoveryUseTip(QStringLiteral("m_pToolTipSuperCode2"), m_pSuperCodePage);
    addPasswordRows(superCode, 1, 2, m_pSuperCodePage, QStringLiteral("m_pComfirmLabel3"), m_pToolTipSuperCode[0],
                    m_pToolTipSuperCode[1]);
    m_stack->addWidget(m_pSuperCodePage);

    addButtonRow(outer);
}

std::array<recoverPswUsePage::Mode, 3> recoverPswUsePage::modes() const
{
    return {{{"Answer", 1931, m_pQuesPage},
             {"Certificate", 1932, m_pCertificatePage},
             {"SuperPwd", 1933, m_pSuperCodePage}}};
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
        if (id >= 1 && id <= QuestionCount)
            questionIds << id;
    }
    const bool answers = m_security.modes.contains(QStringLiteral("Answer")) && questionIds.size() >= 3;

    {
        const QSignalBlocker block(m_pModeCombo);
        m_pModeCombo->clear();
        for (const Mode &mode : modes())
            m_stack->removeWidget(mode.page);
        for (const Mode &mode : modes()) {
            const bool offered = mode.page == m_pQuesPage ? answers
                                                          : m_security.modes.contains(QLatin1String(mode.name));
            if (offered) {
                m_pModeCombo->addItem(LanguageTable::text(mode.textId));
                m_stack->addWidget(mode.page);
            }
        }
    }
    swtichPage(m_pModeCombo->currentText());
    m_pOkButton->setEnabled(m_pModeCombo->count() > 0);

    for (int i = 0; i < 3; ++i) {
        m_pQuesCombo[i]->clear();
        if (answers)
            m_pQuesCombo[i]->addItem(questionTexts().at(questionIds.at(i) - 1));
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
    for (const Mode &each : modes()) {
        if (mode == LanguageTable::text(each.textId)) {
            m_stack->setCurrentWidget(each.page);
            return;
        }
    }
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

void recoverPswUsePage::onBtnImportClicked()
{
    const QString path = chooseFile(recoveryUseOpenDialog);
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
    if (cipher.empty()) {
        qCWarning(lcDevices, "password reset: the new password could not be sealed for the device");
        failed();
        return QJsonObject();
    }
    return sealedForDevice(m_security.peerKeyInfo().seq, m_security.ownPublicKey(), QString::fromStdString(cipher));
}

void recoverPswUsePage::finishSealed(int n, QJsonObject data)
{
    const QString password = m_pNewPwdEdit[n]->text();
    const QJsonObject sealed = sealedPassword(password);
    if (sealed.isEmpty())
        return;
    data.insert(QStringLiteral("base_enc_password"), sealed);
    finish(data, password);
}

void recoverPswUsePage::finish(const QJsonObject &data, const QString &password)
{
    m_resultBody = QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
    m_newPassword = password;
    if (!m_send) {
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    m_sending = true;
    m_pOkButton->setEnabled(false);
    m_send(m_resultBody);
}

QString recoverPswUsePage::sentMode() const
{
    return m_resultBody.value(QStringLiteral("data")).toObject().value(QStringLiteral("mode")).toString();
}

void recoverPswUsePage::replyArrived(bool accepted, const QString &failure)
{
    if (!m_sending)
        return;
    m_sending = false;
    m_pOkButton->setEnabled(true);
    if (accepted) {
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    // The step that failed, beside the proof it concerns; what was typed stays.
    QWidget *page = m_stack->currentWidget();
    QLabel *tip = page == m_pCertificatePage ? m_pCerToolTip[0]
                  : page == m_pSuperCodePage ? m_pToolTipSuperCode[0]
                                             : m_pToolLab[0];
    tip->setText(failure);
    showRefusal(failure);
}

void recoverPswUsePage::failed()
{
    showRefusal(LanguageTable::text(1020));
}

bool recoverPswUsePage::newPasswordAccepted(int n)
{
    const QString password = m_pNewPwdEdit[n]->text();
    QString message;
    if (password != m_pComfirmPwdEdit[n]->text()) {
        message = LanguageTable::text(943);
    } else {
        m_security.passwordUnderCheck = password;
        if (m_security.check(message))
            return true;
    }
    showPasswordTips(n, message);
    return false;
}

void recoverPswUsePage::showPasswordTips(int n, const QString &text)
{
    QLabel *const tips[3][2] = {{m_pToolLab[3], m_pToolLab[4]},
                                {m_pCerToolTip[0], m_pCerToolTip[1]},
                                {m_pToolTipSuperCode[0], m_pToolTipSuperCode[1]}};
    tips[n][0]->setText(text);
    tips[n][1]->setText(text);
}

void recoverPswUsePage::onBtnOkClicked()
{
    if (m_deriving || m_sending)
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
    if (!newPasswordAccepted(0))
        return;
    const QString password = m_pNewPwdEdit[0]->text();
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
    if (sealed.isEmpty())
        return;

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
    if (!m_certificateLoaded) {
        showPasswordTips(1, LanguageTable::text(1936));
        return;
    }
    if (!newPasswordAccepted(1))
        return;
    finishSealed(1, QJsonObject{{QStringLiteral("certificate"), m_certificateText},
                                {QStringLiteral("mode"), QStringLiteral("Certificate")}});
}

void recoverPswUsePage::acceptSuperCode()
{
    if (!newPasswordAccepted(2))
        return;
    if (m_pSuperCodeEdit->text().isEmpty()) {
        showPasswordTips(2, LanguageTable::text(1935));
        return;
    }
    finishSealed(2, QJsonObject{{QStringLiteral("super_pwd"), m_pSuperCodeEdit->text()},
                                {QStringLiteral("mode"), QStringLiteral("SuperPwd")}});
}
