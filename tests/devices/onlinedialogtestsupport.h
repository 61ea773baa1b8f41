#pragma once

// What the LAN search dialogs under test asked for: their end (result and
// result object) and the notice they showed.
#include "widgets/model_msghelper.h"
#include "widgets/widget_dialogbase.h"
#include "widgets/widget_popup.h"

#include <QLabel>
#include <QObject>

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

// The text of the notice on screen ("" when none was shown since clearNotice).
inline QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

inline void clearNotice()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices != nullptr && notices->popupWindow() != nullptr)
        notices->popupWindow()->textLabel()->clear();
}

} // namespace OnlineDialogTest
