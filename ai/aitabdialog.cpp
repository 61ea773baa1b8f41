#include "ai/aitabdialog.h"

#include "widgets/dialogs/dialog_base.h"

#include <QPointer>

int AiTabDialog::run(const std::function<int(QWidget *content, const QString &title)> &runner, QWidget *content,
                     const QString &title, QWidget *tab)
{
    QPointer<QWidget> guard = content;
    if (runner) {
        const int result = runner(content, title);
        delete guard.data();
        return result;
    }
    // The frame frees the content with itself.
    auto *dialog = new Dialog_Base(content, title, tab, true, 0);
    QPointer<Dialog_Base> dialogGuard = dialog;
    const int result = dialog->exec();
    delete dialogGuard.data();
    return result;
}
