#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QFileDialog;

// A QFileDialog behind public fields: set the mode, start folder and filters,
// call exec and read the chosen file, files and filter back. One object serves
// one run.
class KTFileDialog : public QObject
{
    Q_OBJECT

public:
    explicit KTFileDialog(QObject *parent = nullptr);
    ~KTFileDialog() override;

    // Runs the dialog modally once; the out fields are filled only when the
    // user accepts. A second call on the same object returns at once.
    void exec();

    QFileDialog *dialog() const { return m_dialog; }

    bool useOption = false;
    QString nameFilter;
    QString directory;
    QString selectedFile;           // out
    QString selectedNameFilter;     // out
    QStringList nameFilters;
    QStringList selectedFiles;      // out
    int option = 0;                 // a QFileDialog::Option, applied when useOption is set
    int fileMode = 0;               // a QFileDialog::FileMode
    int acceptMode = 0;             // a QFileDialog::AcceptMode

private:
    QFileDialog *m_dialog = nullptr;
};

// Asks for existing picture files (jpg, jpeg, png), starting in the desktop
// folder, several or one, and answers the chosen paths (none when cancelled).
// A chooser, when set, answers the dialog in place of the operator.
QStringList choosePictureFiles(const std::function<void(KTFileDialog &dialog)> &chooser, bool several = true);
