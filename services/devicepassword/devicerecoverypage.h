#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <string>

class QComboBox;
class QJsonValue;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the two pages of a device's password recovery (the set-up and the
// reset) share: the fifteen question texts, the OK / Cancel row, the notice
// of a refusal, the certificate file a test may choose and the sealed-text
// object the device opens.
class DeviceRecoveryPage : public Widget_DialogBase
{
    Q_OBJECT
public:
    // Asks for the certificate file (where the export goes, what the import
    // reads); an empty path cancels. Tests choose the path.
    using FileChooser = std::function<QString()>;
    void setFileChooser(const FileChooser &chooser) { m_chooseFile = chooser; }

    // Question id n (1 to 15) is the text at n - 1.
    static constexpr int QuestionCount = 15;

protected:
    explicit DeviceRecoveryPage(QWidget *parent);

    const QStringList &questionTexts() const { return m_questionTexts; }
    // The test's chooser when it set one, else the page's own dialog.
    QString chooseFile(const FileChooser &pageDialog) const;

    // OK and Cancel at the right of the last row of outer.
    void addButtonRow(QVBoxLayout *outer);
    // The table-button look of the style sheet; tests find the buttons by text.
    static void tableButtonLook(QPushButton *button);
    static QLabel *newLabel(const QString &name, const QString &text, QWidget *parent);
    // A question chooser wide enough for the longest question text.
    static QComboBox *newQuestionBox(const QString &name, int height, QWidget *parent);
    // A refusal or failure in a notice of its own, seen for three seconds.
    static void showRefusal(const QString &text);
    // What the device opens with its key of that sequence number: our public
    // key beside the cipher (one text, or a list of them).
    static QJsonObject sealedForDevice(qint32 seq, const std::string &ownPublicKey, const QJsonValue &cipher);

    QPushButton *m_pOkButton = nullptr;
    QPushButton *m_pCancelButton = nullptr;

private:
    QStringList m_questionTexts;
    FileChooser m_chooseFile;
};
