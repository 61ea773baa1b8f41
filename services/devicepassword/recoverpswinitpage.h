#pragma once

#include "services/devicepassword/devicerecoverypage.h"

#include <QJsonObject>

class DeviceIteminfo;
class DeviceRecoveryContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Lets the user choose how a device's forgotten password can be reset later:
// three security questions with answers, an exported certificate, a super
// code. Builds the "data" of the recovery set request; the opener sends it.
// Ends with 1 (resultBody holds the data) or -1.
class recoverPswInitPage : public DeviceRecoveryPage
{
    Q_OBJECT
public:
    explicit recoverPswInitPage(QWidget *parent = nullptr);

    void setRecoveryContext(DeviceRecoveryContext *context);
    // The device whose certificate the export asks for; not owned.
    void setSession(DeviceIteminfo *session) { m_session = session; }
    QJsonObject resultBody() const { return m_resultBody; }

    // The file the certificate of a chosen save path is written to: the
    // file name cut before its first ".", then ".txt"; the folder is kept
    // as it is, dots and all.
    static QString certificateFilePath(const QString &chosen);

private slots:
    void recvComboxIndexChange(const QString &text);
    void getCertificate();
    void recvCertificate(int index, QJsonObject reply, int res);
    void onOkBtnClicked();

private:
    void buildForm();
    bool validate();
    // Refills box with the question texts neither of the others shows.
    void rebuildBox(QComboBox *box, const QComboBox *first, const QComboBox *second);

    DeviceRecoveryContext *m_context = nullptr;
    DeviceIteminfo *m_session = nullptr;
    bool m_certificateSaved = false;
    QJsonObject m_resultBody;

    QWidget *m_questionGroup = nullptr;
    QCheckBox *m_pQuestionChk = nullptr;
    QLabel *m_pQusetionLabel[3] = {};
    QComboBox *m_pQuestionCombo[3] = {};
    QLabel *m_pAnswerLabel[3] = {};
    QLineEdit *m_pAnswerEdit[3] = {};
    QCheckBox *m_pAuthChkBox = nullptr;
    QPushButton *m_pExportButton = nullptr;
    QCheckBox *m_pSuperCodeChk = nullptr;
};
