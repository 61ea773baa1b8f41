#include "widgets/tables/persistenteditor.h"

#include <QAbstractItemView>
#include <QLineEdit>

void openPlainPersistentEditor(QAbstractItemView *view, const QModelIndex &index)
{
    view->openPersistentEditor(index);
    QWidget *editor = view->indexWidget(index);
    while (editor != nullptr && editor->focusProxy() != nullptr)
        editor = editor->focusProxy();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->deselect();
}
