#pragma once

#include "services/devicepassword/devicepasswordsecurity.h"
#include "services/devicepassword/devicerecoverypage.h"

#include <QJsonObject>

#include <array>
#include <functional>
#include <string>
#include <vector>

class DeviceIteminfo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Widget_CipherStrength;
class ktLineEdit;
template <typename T> class QFutureWatcher;

// Resets a forgotten device password through one of the means the device
// offers (security answers, an exported certificate, the super code). Works
// on its own copy of the security record, with a key pair of its own. Ends
// with 1 once the body of the reset request is built (resultBody,
// newPassword), -1 on cancel.
class recoverPswUsePage : public DeviceRecoveryPage
{
    Q_OBJECT
public:
    explicit recoverPswUsePage(QWidget *parent = nullptr);
    ~recoverPswUsePage() override;

    void setPasswordSecurity(const DevicePasswordSecurity &security);
    // The configured device being reset, when there is one; not owned.
    void setSession(DeviceIteminfo *session) { m_session = session; }
    QJsonObject resultBody() const { return m_resultBody; }
    QString newPassword() const { return m_newPassword; }

    // The nine tip labels (all named "LabelRedTip" for the style sheet):
    // answers 1 to 3, new and confirm of the answer page, the certificate
    // page's two, the super code page's two.
    QList<QLabel *> tipLabels() const;

    // True while the answer hashes are being derived (OK is disabled then).
    bool isDeriving() const { return m_deriving; }

    // With a sender the page sends the reset itself and stays open until
    // the device has answered: replyArrived(true) ends it with 1; a failure
    // says which step failed and keeps everything typed for another try.
    // Without one the page ends with 1 once the body is built.
    using Sender = std::function<void(const QJsonObject &body)>;
    void setSender(const Sender &send) { m_send = send; }
    void replyArrived(bool accepted, const QString &failure = QString());
    // True from OK until the device's answer (OK is disabled then).
    bool isSending() const { return m_sending; }
    // The means of the last body built: "Answer", "Certificate" or "SuperPwd".
    QString sentMode() const;

    // The certificate file's first line is read up to this many bytes; a
    // longer one is no certificate.
    static constexpr int MaxCertificateBytes = 64 * 1024;

private slots:
    void swtichPage(const QString &mode);
    void onBtnOkClicked();
    void onBtnImportClicked();
    void ShowpassWord();

private:
    // A reset means: its name in the device's replies and bodies, its text
    // in the mode chooser, its page.
    struct Mode
    {
        const char *name;
        int textId;
        QWidget *page;
    };
    std::array<Mode, 3> modes() const;

    void buildForm();
    void applySecurity();
    void acceptAnswers();
    void acceptCertificate();
    void acceptSuperCode();
    // The three answer hashes arrived (empty ones when a derivation failed).
    void answersDerived();
    // Whether the new password of mode page n matches its confirmation and
    // the device's rules; when not, the page's two password tips say why.
    bool newPasswordAccepted(int n);
    void showPasswordTips(int n, const QString &text);
    // The password sealed for the device with its sequence and our key; an
    // empty object, the failure shown, when it could not be sealed.
    QJsonObject sealedPassword(const QString &password);
    // Ends with the mode's data and mode page n's new password, sealed.
    void finishSealed(int n, QJsonObject data);
    void finish(const QJsonObject &data, const QString &password);
    void failed();

    DevicePasswordSecurity m_security;
    DeviceIteminfo *m_session = nullptr;
    Sender m_send;
    bool m_sending = false;
    QJsonObject m_resultBody;
    QString m_newPassword;
    bool m_certificateLoaded = false;
    QString m_certificateText;

    // The derivation of the answer hashes off the GUI thread.
    QFutureWatcher<std::vector<std::string>> *m_hashWatcher = nullptr;
    bool m_deriving = false;
    QJsonObject m_pendingPassword;
    QString m_pendingNewPassword;

    QLabel *m_pModeLab = nullptr;
    QComboBox *m_pModeCombo = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_pQuesPage = nullptr;
    QWidget *m_pCertificatePage = nullptr;
    QWidget *m_pSuperCodePage = nullptr;
    QComboBox *m_pQuesCombo[3] = {};
    QLineEdit *m_pAnswerEdit[3] = {};
    QLabel *m_pToolLab[5] = {};
    ktLineEdit *m_pNewPwdEdit[3] = {};
    ktLineEdit *m_pComfirmPwdEdit[3] = {};
    Widget_CipherStrength *m_pCipher[3] = {};
    QLineEdit *m_pCertificateEdit = nullptr;
    QPushButton *m_pImport = nullptr;
    QLabel *m_pCerToolTip[2] = {};
    QLineEdit *m_pSuperCodeEdit = nullptr;
    QLabel *m_pToolTipSuperCode[2] = {};
};
