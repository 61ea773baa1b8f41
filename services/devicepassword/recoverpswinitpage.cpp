#include "services/devicepassword/recoverpswinitpage.h"

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "services/devicepassword/devicepasswordrequests.h"
#include "services/devicepassword/devicerecoverycontext.h"
#include "services/deviceslogging.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The session transport's time-out of the device's password requests, seconds.
constexpr int RecoveryInitRequestTimeout = 20;

QString recoveryInitSaveDialog()
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    dialog.setItemDelegate(new KtItemDelegate(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

recoverPswInitPage::recoverPswInitPage(QWidget *parent)
    : DeviceRecoveryPage(parent)
{
    buildForm();

    for (int i = 0; i < 3; ++i) {
        m_pQuestionCombo[i]->setEnabled(false);
        m_pAnswerEdit[i]->setEnabled(false);
    }
    m_pExportButton->setEnabled(false);

    connect(m_pOkButton, &QPushButton::clicked, this, &recoverPswInitPage::onOkBtnClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
    connect(m_pQuestionChk, &QCheckBox::clicked, this, [this](bool checked) {
        for (int i = 0; i < 3; ++i) {
            m_pQuestionCombo[i]->setEnabled(checked);
            m_pAnswerEdit[i]->setEnabled(checked);
        }
    });
    connect(m_pAuthChkBox, &QCheckBox::clicked, m_pExportButton, &QPushButton::setEnabled);
    connect(m_pExportButton, &QPushButton::clicked, this, &recoverPswInitPage::getCertificate);
    for (QComboBox *box : m_pQuestionCombo)
        connect(box, &QComboBox::currentTextChanged, this, &recoverPswInitPage::recvComboxIndexChange);
}

void recoverPswInitPage::buildForm()
{
    setObjectName(QStringLiteral("recoverPswInitPage"));
    // Wide enough for the longest question text beside its label.
    resize(560, 482);
    setMinimumSize(560, 482);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(30, 20, 30, 20);
    outer->setSpacing(14);

    auto *questions = new QVBoxLayout();
    questions->setObjectName(QStringLiteral("verticalLayout"));
    questions->setSpacing(8);
    m_pQuestionChk = new QCheckBox(LanguageTable::text(1938), this);
    m_pQuestionChk->setObjectName(QStringLiteral("m_pQuestionChk"));
    questions->addWidget(m_pQuestionChk);
    m_questionGroup = new QWidget(this);
    m_questionGroup->setObjectName(QStringLiteral("widget"));
    auto *grid = new QGridLayout(m_questionGroup);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    static const char *const questionLabels[] = {"m_pQusetionLabel1", "m_pQusetionLabel2", "m_pQusetionLabel3"};
    static const char *const questionBoxes[] = {"m_pQuestionCombo1", "m_pQuestionCombo2", "m_pQuestionCombo3"};
    static const char *const answerLabels[] = {"m_pAnswerLabel1", "m_pAnswerLabel2", "m_pAnswerLabel3"};
    static const char *const answerEdits[] = {"m_pAnswerEdit1", "m_pAnswerEdit2", "m_pAnswerEdit3"};
    for (int i = 0; i < 3; ++i) {
        m_pQusetionLabel[i] =
            newLabel(QLatin1String(questionLabels[i]), LanguageTable::text(1939 + i), m_questionGroup);
        m_pQuestionCombo[i] = newQuestionBox(QLatin1String(questionBoxes[i]), 32, m_questionGroup);
        m_pAnswerLabel[i] = newLabel(QLatin1String(answerLabels[i]), LanguageTable::text(950), m_questionGroup);
        m_pAnswerEdit[i] = new QLineEdit(m_questionGroup);
        m_pAnswerEdit[i]->setObjectName(QLatin1String(answerEdits[i]));
        m_pAnswerEdit[i]->setMinimumHeight(32);
        grid->addWidget(m_pQusetionLabel[i], 2 * i, 0);
        grid->addWidget(m_pQuestionCombo[i], 2 * i, 1);
        grid->addWidget(m_pAnswerLabel[i], 2 * i + 1, 0);
        grid->addWidget(m_pAnswerEdit[i], 2 * i + 1, 1);
    }
    grid->setColumnStretch(1, 1);
    questions->addWidget(m_questionGroup);
    outer->addLayout(questions);

    auto *means = new QGridLayout();
    means->setObjectName(QStringLiteral("gridLayout"));
    means->setVerticalSpacing(12);
    m_pAuthChkBox = new QCheckBox(LanguageTable::text(1932), this);
    m_pAuthChkBox->setObjectName(QStringLiteral("m_pAuthChkBox"));
    auto *certificateRow = new QHBoxLayout();
    certificateRow->setObjectName(QStringLiteral("horizontalLayout"));
    certificateRow->setSpacing(12);
    certificateRow->addWidget(m_pAuthChkBox);
    m_pExportButton = new QPushButton(LanguageTable::text(1375), this);
    tableButtonLook(m_pExportButton);
    certificateRow->addWidget(m_pExportButton);
    certificateRow->addStretch(1);
    means->addLayout(certificateRow, 0, 0);
    m_pSuperCodeChk = new QCheckBox(LanguageTable::text(1942), this);
    m_pSuperCodeChk->setObjectName(QStringLiteral("m_pSuperCodeChk"));
    means->addWidget(m_pSuperCodeChk, 1, 0);
    outer->addLayout(means);
    outer->addStretch(1);
    addButtonRow(outer);
}

void recoverPswInitPage::setRecoveryContext(DeviceRecoveryContext *context)
{
    m_context = context;
    const bool answers = context != nullptr && context->answerAllowed;
    const bool certificate = context != nullptr && context->certificateAllowed;
    const bool superCode = context != nullptr && context->superCodeAllowed;

    {
        const QSignalBlocker block1(m_pQuestionCombo[0]);
        const QSignalBlocker block2(m_pQuestionCombo[1]);
        const QSignalBlocker block3(m_pQuestionCombo[2]);
        for (QComboBox *box : m_pQuestionCombo)
            box->clear();
        // Question 1 can only start in box 1, 2 in box 2, 3 in box 3; the
        // others in all three.
        for (int i = 0; context != nullptr && i < QuestionCount; ++i) {
            if (context->questionSlots[std::size_t(i)] != i + 1)
                continue;
            if (i != 1 && i != 2)
                m_pQuestionCombo[0]->addItem(questionTexts().at(i));
            if (i != 0 && i != 2)
                m_pQuestionCombo[1]->addItem(questionTexts().at(i));
            if (i != 0 && i != 1)
                m_pQuestionCombo[2]->addItem(questionTexts().at(i));
        }
        for (QComboBox *box : m_pQuestionCombo)
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    }
    const bool everyBoxHasAQuestion = std::all_of(std::begin(m_pQuestionCombo), std::end(m_pQuestionCombo),
                                                  [](const QComboBox *box) { return box->count() > 0; });

    // Three questions must be answerable for the question means to be offered.
    const bool questions = answers && everyBoxHasAQuestion;
    m_questionGroup->setVisible(questions);
    m_pQuestionChk->setVisible(questions);
    if (!questions)
        m_pQuestionChk->setChecked(false);
    m_pAuthChkBox->setVisible(certificate);
    m_pExportButton->setVisible(certificate);
    if (!certificate)
        m_pAuthChkBox->setChecked(false);
    m_pSuperCodeChk->setVisible(superCode);
    if (!superCode)
        m_pSuperCodeChk->setChecked(false);
}

void recoverPswInitPage::recvComboxIndexChange(const QString &text)
{
    Q_UNUSED(text)
    QComboBox *const *boxes = m_pQuestionCombo;
    const int changed = int(std::find(boxes, boxes + 3, sender()) - boxes);
    if (changed == 3)
        return;
    const QSignalBlocker block1(boxes[0]);
    const QSignalBlocker block2(boxes[1]);
    const QSignalBlocker block3(boxes[2]);
    // Each other box, from the two beside it in box order.
    for (int i = 0; i < 3; ++i) {
        if (i != changed)
            rebuildBox(boxes[i], boxes[i == 0 ? 1 : 0], boxes[i == 2 ? 1 : 2]);
    }
}

void recoverPswInitPage::rebuildBox(QComboBox *box, const QComboBox *first, const QComboBox *second)
{
    const QString current = box->currentText();
    box->clear();
    for (const QString &question : questionTexts()) {
        if (box->findText(question, Qt::MatchFixedString) >= 0)
            continue;
        if (question == first->currentText() || question == second->currentText())
            continue;
        box->addItem(question);
    }
    const int kept = box->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(kept >= 0 ? kept : (box->count() > 0 ? 0 : -1));
}

QString recoverPswInitPage::certificateFilePath(const QString &chosen)
{
    const QFileInfo info(chosen);
    QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString folder = chosen.left(chosen.size() - info.fileName().size());
    return folder + name + QStringLiteral(".txt");
}

void recoverPswInitPage::getCertificate()
{
    if (m_session == nullptr || m_session->m_httpObj == nullptr)
        return;
    // One answer is awaited however often the button is pressed.
    connect(m_session, &DeviceIteminfo::sendGetCertificate, this, &recoverPswInitPage::recvCertificate,
            Qt::UniqueConnection);
    const int index = DevicePasswordRequests::CertificateExport;
    m_session->m_httpObj->postJson(DevicePasswordRequests::path(index), DevicePasswordRequests::body(index), index,
                                   RecoveryInitRequestTimeout, -1);
}

void recoverPswInitPage::recvCertificate(int index, QJsonObject reply, int res)
{
    Q_UNUSED(index)
    if (m_session != nullptr)
        disconnect(m_session, &DeviceIteminfo::sendGetCertificate, this, &recoverPswInitPage::recvCertificate);
    if (res != 0) {
        qCDebug(lcDevices, "certificate export failed: answered %d", res);
        return;
    }
    const QString certificate = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("certificate")).toString();
    if (certificate.isEmpty()) {
        qCDebug(lcDevices, "certificate export failed: the reply holds no certificate");
        showRefusal(LanguageTable::text(1020));
        return;
    }
    const QString chosen = chooseFile(recoveryInitSaveDialog);
    if (chosen.isEmpty())
        return;
    const QString target = certificateFilePath(chosen);
    QSaveFile file(target);
    const QByteArray bytes = certificate.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcDevices, "certificate export: the file could not be written");
        showRefusal(LanguageTable::text(1020));
        return;
    }
    m_certificateSaved = true;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(target, NoticeContent::ExportFile, NoticeKind::Success);
}

bool recoverPswInitPage::validate()
{
    if (m_pAuthChkBox->isChecked() && !m_certificateSaved) {
        showRefusal(LanguageTable::text(1937));
        return false;
    }
    if (!m_pQuestionChk->isChecked())
        return true;
    for (const QLineEdit *edit : m_pAnswerEdit) {
        if (edit->text().isEmpty()) {
            showRefusal(LanguageTable::text(1934));
            return false;
        }
    }
    const int minLength = m_context != nullptr ? m_context->answerMinLength : 0;
    const int maxLength = m_context != nullptr ? m_context->answerMaxLength : 0;
    for (const QLineEdit *edit : m_pAnswerEdit) {
        const int length = edit->text().size();
        if (length < minLength || length > maxLength) {
            showRefusal(
                LanguageTable::text(1892).arg(QString::number(minLength), QString::number(maxLength)));
            return false;
        }
    }
    return true;
}

void recoverPswInitPage::onOkBtnClicked()
{
    m_resultBody = QJsonObject();
    if (!m_pAuthChkBox->isChecked() && !m_pQuestionChk->isChecked() && !m_pSuperCodeChk->isChecked()) {
        emit doneRequest(ResultCancelled, nullptr);
        return;
    }
    if (!validate())
        return;

    QJsonObject body{{QStringLiteral("answer_flag"), m_pQuestionChk->isChecked()},
                     {QStringLiteral("email_flag"), false},
                     {QStringLiteral("certificate_flag"), m_pAuthChkBox->isChecked()},
                     {QStringLiteral("super_pwd_flag"), m_pSuperCodeChk->isChecked()}};
    if (m_pQuestionChk->isChecked()) {
        QList<std::pair<int, QString>> pairs;
        for (int i = 0; i < 3; ++i)
            pairs.append({int(questionTexts().indexOf(m_pQuestionCombo[i]->currentText())) + 1,
                          m_pAnswerEdit[i]->text()});
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const std::pair<int, QString> &a, const std::pair<int, QString> &b) { return a.first < b.first; });
        QJsonArray ids;
        QJsonArray ciphers;
        for (const auto &pair : qAsConst(pairs)) {
            const std::string sealed =
                m_context != nullptr ? m_context->encryptText(pair.second.toUtf8().toStdString()) : std::string();
            // An answer that could not be sealed for the device is never sent.
            if (sealed.empty()) {
                qCWarning(lcDevices, "recovery set-up: an answer could not be sealed for the device");
                showRefusal(LanguageTable::text(1020));
                return;
            }
            ids.append(pair.first);
            ciphers.append(QString::fromStdString(sealed));
        }
        body.insert(QStringLiteral("questions"), ids);
        body.insert(QStringLiteral("enc_answers"),
                    sealedForDevice(m_context->keySeq, m_context->ownPublicKey(), ciphers));
    }
    m_resultBody = body;
    emit doneRequest(ResultAccepted, nullptr);
}
