#include "widgets/dialogs/savefilequestion.h"

#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

SaveFileQuestion::SaveFileQuestion(const QString &extension, const QString &title)
    : m_extension(extension)
    , m_choose([extension] { return runSaveDialog(extension); })
    , m_askReplace([title](const QString &path) { return askReplace(path, title); })
{
}

QString SaveFileQuestion::choose() const
{
    const QString chosen = m_choose ? m_choose() : QString();
    const QString path = pathWithExtension(chosen, m_extension);
    if (path.isEmpty())
        return QString();
    // The dialog asked about the file it showed; another existing file is
    // asked about here before it is replaced.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath() && QFileInfo::exists(path)
        && !(m_askReplace && m_askReplace(path)))
        return QString();
    return path;
}

QString SaveFileQuestion::pathWithExtension(const QString &chosen, const QString &extension)
{
    if (chosen.isEmpty())
        return QString();
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot >= 0 ? chosen.left(dot) : chosen) + extension;
}

QString SaveFileQuestion::runSaveDialog(const QString &nameFilter)
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(nameFilter);
    dialog.setItemDelegate(new KtItemDelegate(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

bool SaveFileQuestion::askReplace(const QString &path, const QString &title)
{
    // The question names the file that would be replaced.
    auto *confirm = new Widget_ConfirmBox(LanguageTable::text(1959).arg(QDir::toNativeSeparators(path)));
    Dialog_Base dialog(confirm, title);
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec() == ResultConfirmed;
}
