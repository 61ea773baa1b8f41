#pragma once

// What the LAN search dialogs under test asked for: their end (result and
// result object) and the notice they showed; a dialog runner that acts on them.
#include "showntexts.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace OnlineDialogTest {

struct Done
{
    int count = 0;
    int result = 0;
    QObject *object = nullptr;

    explicit Done(Widget_DialogBase *form)
    {
        QObject::connect(form, &Widget_DialogBase::doneRequest, form, [this](ResultType r, QObject *o) {
            ++count;
            result = r;
            object = o;
        });
    }
};

using ShownTexts::clearNotice;
using ShownTexts::noticeText;

// A dialog runner for a page under test: calls *act, when set at the time, on
// the dialog's content and returns the result the dialog ended with
// (ResultCancelled when it did not end); titles, when given, collects the
// dialogs' titles.
inline std::function<int(QWidget *, const QString &, QObject **)>
actingDialogRunner(QObject *context, const std::function<void(QWidget *)> *act, QStringList *titles = nullptr)
{
    return [context, act, titles](QWidget *content, const QString &title, QObject **) {
        if (titles != nullptr)
            *titles << title;
        int result = ResultCancelled;
        if (auto *dialog = qobject_cast<Widget_DialogBase *>(content))
            QObject::connect(dialog, &Widget_DialogBase::doneRequest, context,
                             [&result](ResultType r, QObject *) { result = r; });
        if (*act)
            (*act)(content);
        return result;
    };
}

} // namespace OnlineDialogTest
