#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QFrame>
#include <QMap>

class QGridLayout;
class QToolButton;

// The pop-up panel of split-layout buttons that a page opens from its layout
// button. A click announces a split layout index; the owner switches its grid
// and hides the panel. In the live view the panel also offers the user's
// custom layouts and the entry into their editor.
class KTVideoScreenLayoutMenu : public QFrame
{
    Q_OBJECT

public:
    explicit KTVideoScreenLayoutMenu(QWidget *parent = nullptr);

    // Hides the preset buttons of more windows than most (a hidden button
    // stays hidden) and fixes the panel's size.
    void setMaxScreenCount(int most);
    void showCustomButtons();
    void hideCustomButtons();
    // Answers the editor dialog in place of the user (tests); the layouts are
    // stored and saved after it all the same.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

signals:
    void currentIndexChanged(int index);
    void CustomLayRes(int index);

public slots:
    void layout1Response();
    void layout4Response();
    void layout6Response();
    void layout8Response();
    void layout9Response();
    void layout10Response();
    void layout101Response();
    void layout13Response();
    void layout131Response();
    void layout14Response();
    void layout16Response();
    void layout17Response();
    void layout19Response();
    void layout22Response();
    void layout25Response();
    void layout32Response();
    void layout48Response();
    void layout64Response();
    void layout128Response();
    void Custom1Layout();
    void Custom2Layout();
    void Custom3Layout();
    void Custom4Layout();
    void Custom5Layout();
    void CustombtnResponse(int index);
    void CustomEdit();

private:
    QGridLayout *gridLayout = nullptr;
    QToolButton *m_editButton = nullptr;
    QList<QToolButton *> m_customButtons;
    // Each preset button with its layout's window count.
    QMap<QToolButton *, int> m_screenCounts;
    DialogRunner m_runDialog;
};
