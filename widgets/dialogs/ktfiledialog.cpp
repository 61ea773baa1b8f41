#include "widgets/dialogs/ktfiledialog.h"

#include "widgets/tables/ktitemdelegate.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

KTFileDialog::KTFileDialog(QObject *parent)
    : QObject(parent)
    , directory(QDir::homePath())
{
}

KTFileDialog::~KTFileDialog()
{
    delete m_dialog;
}

void KTFileDialog::exec()
{
    if (m_dialog)
        return;

    m_dialog = new QFileDialog(nullptr, QString(), QString(), QString());
    // Qt's own dialog on every desktop: the program's style sheet and item
    // delegate reach its views, which a desktop's native dialog would ignore.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    m_dialog->setFileMode(QFileDialog::FileMode(fileMode));
    m_dialog->setDirectory(directory);
    m_dialog->setAcceptMode(QFileDialog::AcceptMode(acceptMode));
    m_dialog->setItemDelegate(new KtItemDelegate(m_dialog));
    if (useOption)
        m_dialog->setOption(QFileDialog::Option(option), true);

    // Folder modes (2 Directory, 4 DirectoryOnly) take no name filter.
    const bool fileModeTakesFilters = fileMode == QFileDialog::AnyFile || fileMode == QFileDialog::ExistingFile
        || fileMode == QFileDialog::ExistingFiles;
    if (fileModeTakesFilters) {
        if (nameFilters.isEmpty())
            m_dialog->setNameFilter(nameFilter);
        else
            m_dialog->setNameFilters(nameFilters);
    }

    if (m_dialog->exec() == QDialog::Accepted) {
        selectedFiles = m_dialog->selectedFiles();
        selectedFile = selectedFiles.value(0);
        selectedNameFilter = m_dialog->selectedNameFilter();
    }
}

QStringList choosePictureFiles(const std::function<void(KTFileDialog &dialog)> &chooser, bool several)
{
    KTFileDialog dialog;
    dialog.fileMode = several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
    QString filter;
    for (const char *suffix : {"jpg", "jpeg", "png"})
        filter += QStringLiteral("*.%1 ").arg(QLatin1String(suffix));
    dialog.nameFilter = filter;
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (chooser)
        chooser(dialog);
    else
        dialog.exec();
    return dialog.selectedFiles;
}
