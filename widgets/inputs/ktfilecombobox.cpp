#include "widgets/inputs/ktfilecombobox.h"

#include "widgets/dialogs/ktfiledialog.h"

#include <QFileInfo>
#include <QIcon>
#include <QMouseEvent>

KtFileComboBox::KtFileComboBox(QWidget *parent)
    : KTXPComboBox(parent)
{
}

void KtFileComboBox::setPath(const QString &path)
{
    if (currentPath != path)
        currentPath = path;
}

void KtFileComboBox::setMode(int fileMode)
{
    mode = fileMode;
}

void KtFileComboBox::setOption(int dialogOption)
{
    option = dialogOption;
    hasOption = true;
}

void KtFileComboBox::setNameFilter(const QString &filter)
{
    nameFilter = filter;
}

void KtFileComboBox::setCaption(const QString &text)
{
    caption = text;
}

void KtFileComboBox::mousePressEvent(QMouseEvent *event)
{
    // The list never drops down: the press is not handed to the combo box.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;

    KTFileDialog dialog;
    dialog.fileMode = mode;
    dialog.directory = currentPath;
    if (hasOption) {
        dialog.useOption = true;
        dialog.option = option;
    }
    if (!nameFilter.isEmpty())
        dialog.nameFilter = nameFilter;
    dialog.exec();

    const QString chosen = dialog.selectedFile;
    if (chosen.isEmpty())
        return;
    insertItem(0, QIcon(), chosen);
    setCurrentIndex(0);
    const QFileInfo info(chosen);
    currentPath = info.isDir() ? chosen : info.absolutePath();
    emit currentTextChanged();
}
