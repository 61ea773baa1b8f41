#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class ktLineEdit;

// Asks the operator to type the device's password again before an operation
// that changes or restarts the device. It compares the entry with the password
// the client already stores and sends nothing; a match closes the hosting
// dialog with 1 and sets the verified flag, which is all a caller reads.
class ktVerifyPassWord : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit ktVerifyPassWord(QWidget *parent = nullptr);

    // An empty password leaves the expected one as it was.
    void setPassword(const QString &password);
    bool isVerified() const { return m_verified; }

    // Stands in for the operator in tests: answers the confirmation instead
    // of the modal dialog.
    using Runner = std::function<void(ktVerifyPassWord *confirmation)>;
    // Asks for expected (empty: nothing can be confirmed) in its dialog
    // titled UI text 1815, run modally; true when it was confirmed.
    static bool confirm(const QString &expected, const Runner &runner = Runner());

public slots:
    void ShowpassWord();
    void onOKClicked();

private:
    bool m_verified = false;
    QString m_expected;
    QLabel *m_pLabPassword = nullptr;
    ktLineEdit *m_pLinePassword = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QAction *m_eye = nullptr;
};
