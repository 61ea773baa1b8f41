#pragma once

// What a page under test put in front of the operator: the notice on screen
// and the entries of a combo box.
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace ShownTexts {

// The text of the notice on screen ("" when no notice helper or none was
// shown since clearNotice).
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

// The texts of a combo box's entries in their order.
inline QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace ShownTexts
