/*
 * Shows a pop-up of layout buttons and reports the chosen split layout through
 * currentIndexChanged. A preset button emits its fixed index directly. A custom button first goes
 * through CustomLayRes to CustombtnResponse, which copies the user's layout from customLayoutList
 * into the manager's slot and then emits that slot. The edit button runs the layout editor and
 * writes the layouts to their file afterwards.
 */
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/layouts/ktcustomcutwidget.h"
#include "widgets/layouts/ktcustomscreen.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QGridLayout>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

KTVideoScreenLayoutMenu::KTVideoScreenLayoutMenu(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTVideoScreenLayoutMenu"));
    setWindowTitle(QStringLiteral("Form"));
    resize(270, 132);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    using Slot = void (KTVideoScreenLayoutMenu::*)();
    // text is just the caption; windows is the number that setMaxScreenCount compares with its
    // limit.
    struct PresetButton
    {
        const char *text;
        const char *icon;
        const char *format;
        Slot slot;
        int windows;
    };
    // Sorted by window count, so the buttons setMaxScreenCount hides are the last ones and the
    // rest fill the rows without holes. The 19 entries, six to a row, occupy grid rows 0 to 3; row
    // 4 is left for the edit and custom buttons.
    const PresetButton presets[] = {
        {"1", "preview/fullscreen_2", "svg", &KTVideoScreenLayoutMenu::layout1Response, 1},
        {"4", "preview/layout4_2", "png", &KTVideoScreenLayoutMenu::layout4Response, 4},
        {"6", "preview/layout6", "png", &KTVideoScreenLayoutMenu::layout6Response, 6},
        {"8", "preview/layout8", "png", &KTVideoScreenLayoutMenu::layout8Response, 8},
        {"9", "preview/layout9", "png", &KTVideoScreenLayoutMenu::layout9Response, 9},
        {"10", "preview/layout10", "png", &KTVideoScreenLayoutMenu::layout10Response, 10},
        {"10", "preview/layout10_1", "png", &KTVideoScreenLayoutMenu::layout101Response, 10},
        {"13", "preview/layout13", "png", &KTVideoScreenLayoutMenu::layout13Response, 13},
        {"13", "preview/layout13_1", "png", &KTVideoScreenLayoutMenu::layout131Response, 13},
        {"14", "preview/layout14", "png", &KTVideoScreenLayoutMenu::layout14Response, 14},
        {"16", "preview/layout16", "png", &KTVideoScreenLayoutMenu::layout16Response, 16},
        {"17", "preview/layout17", "png", &KTVideoScreenLayoutMenu::layout17Response, 17},
        {"19", "preview/layout19", "png", &KTVideoScreenLayoutMenu::layout19Response, 19},
        {"22", "preview/layout22", "png", &KTVideoScreenLayoutMenu::layout22Response, 22},
        {"25", "preview/layout25", "png", &KTVideoScreenLayoutMenu::layout25Response, 25},
        {"32", "preview/layout32", "svg", &KTVideoScreenLayoutMenu::layout32Response, 32},
        {"48", "preview/layout48", "png", &KTVideoScreenLayoutMenu::layout48Response, 48},
        {"64", "preview/layout64", "svg", &KTVideoScreenLayoutMenu::layout64Response, 64},
        {"128", "preview/layout128", "svg", &KTVideoScreenLayoutMenu::layout128Response, 128},
    };
    // The button becomes a child of the menu, which deletes it; gridLayout must exist before the
    // first call.
    auto makeButton = [this](const QString &text, const QString &iconPath, int row, int column) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setIcon(QIcon(iconPath));
        button->setIconSize(QSize(36, 36));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        gridLayout->addWidget(button, row, column);
        return button;
    };
    int position = 0;
    // position counts from 0, so entry 13 (22 windows) lands in row 13 / 6 = 2, column 13 % 6 = 1.
    for (const PresetButton &preset : presets) {
        QToolButton *button = makeButton(QString::fromLatin1(preset.text),
                                         skinImagePath(QString::fromLatin1(preset.icon), true,
                                                       QString::fromLatin1(preset.format)),
                                         position / 6, position % 6);
        if (preset.windows == 48)
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, preset.slot);
        m_screenCounts.insert(button, preset.windows);
        ++position;
    }

    m_editButton = makeButton(LanguageTable::text(1010), skinImagePath(QStringLiteral("preview/CustomEdit")), 4, 0);
    connect(m_editButton, &QToolButton::clicked, this, &KTVideoScreenLayoutMenu::CustomEdit);
    const Slot customSlots[] = {
        &KTVideoScreenLayoutMenu::Custom1Layout, &KTVideoScreenLayoutMenu::Custom2Layout,
        &KTVideoScreenLayoutMenu::Custom3Layout, &KTVideoScreenLayoutMenu::Custom4Layout,
        &KTVideoScreenLayoutMenu::Custom5Layout,
    };
    // Column 0 of this row belongs to the edit button, hence n + 1. The numbers serve as captions
    // until showCustomButtons puts the layout names in their place.
    for (int n = 0; n < 5; ++n) {
        QToolButton *button = makeButton(QString::number(n + 1),
                                         skinImagePath(QStringLiteral("preview/CustomLayout")), 4, n + 1);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, customSlots[n]);
        m_customButtons.append(button);
    }
    // Has to follow the last makeButton call, since findChildren sees only the buttons that exist
    // by now.
    for (QToolButton *button : findChildren<QToolButton *>())
        button->setObjectName(QStringLiteral("toolbutton"));
    // The custom buttons only emit CustomLayRes; this connection makes the signal install the
    // layout and select it.
    connect(this, &KTVideoScreenLayoutMenu::CustomLayRes, this, &KTVideoScreenLayoutMenu::CustombtnResponse);

    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);
    // The edit and custom buttons stay out of sight until showCustomButtons is called.
    m_editButton->hide();
    hideCustomButtons();
}

// With most = 16, the eight presets from 17 windows up are hidden and 11 remain: the width is 6 *
// 45 + 20 = 290 and the height (11 / 6) * 70 + 110 = 180, as the division drops the remainder.
// With most = 4, two remain and the panel is 110 x 110. The custom row does not enter into the
// size.
void KTVideoScreenLayoutMenu::setMaxScreenCount(int most)
{
    int hidden = 0;
    for (auto it = m_screenCounts.constBegin(); it != m_screenCounts.constEnd(); ++it) {
        if (it.value() > most) {
            it.key()->hide();
            ++hidden;
        }
    }
    // Counts only the buttons this call hid, as the panel always has.
    const int visible = 19 - hidden;
    setFixedSize((visible < 6 ? visible : 6) * 45 + 20, visible > 6 ? (visible / 6) * 70 + 110 : 110);
}

// Hiding all custom buttons first removes those whose layout is gone since the last call. The edit
// button appears even when there are no layouts, so that a first one can be made. Names are read
// at the time of the call, so a renamed layout needs another call to show its new caption.
void KTVideoScreenLayoutMenu::showCustomButtons()
{
    hideCustomButtons();
    m_editButton->show();
    const int shown = std::min(int(customLayoutList.size()), int(m_customButtons.size()));
    for (int n = 0; n < shown; ++n) {
        QToolButton *button = m_customButtons.at(n);
        button->setText(customLayoutList.at(n)->name());
        button->setToolTip(customLayoutList.at(n)->name());
        button->show();
    }
}

void KTVideoScreenLayoutMenu::hideCustomButtons()
{
    for (QToolButton *button : qAsConst(m_customButtons))
        button->hide();
}

// The numbers from here on are positions in the manager's table of presets, not window counts; a
// change to the order there has to be repeated here.
void KTVideoScreenLayoutMenu::layout1Response() { emit currentIndexChanged(0); }
void KTVideoScreenLayoutMenu::layout4Response() { emit currentIndexChanged(1); }
void KTVideoScreenLayoutMenu::layout6Response() { emit currentIndexChanged(2); }
void KTVideoScreenLayoutMenu::layout8Response() { emit currentIndexChanged(3); }
void KTVideoScreenLayoutMenu::layout9Response() { emit currentIndexChanged(4); }
void KTVideoScreenLayoutMenu::layout10Response() { emit currentIndexChanged(5); }
// Also 10 windows, but 5 x 5 with one 4 x 4 block (25 - 15); index 5 is 4 x 4 with two 2 x 2
// blocks (16 - 6).
void KTVideoScreenLayoutMenu::layout101Response() { emit currentIndexChanged(6); }
void KTVideoScreenLayoutMenu::layout13Response() { emit currentIndexChanged(7); }
// Also 13 windows, but 5 x 5 with four 2 x 2 blocks (25 - 12); index 7 is 4 x 4 with one block in
// the middle (16 - 3).
void KTVideoScreenLayoutMenu::layout131Response() { emit currentIndexChanged(8); }
void KTVideoScreenLayoutMenu::layout14Response() { emit currentIndexChanged(9); }
void KTVideoScreenLayoutMenu::layout16Response() { emit currentIndexChanged(10); }
void KTVideoScreenLayoutMenu::layout17Response() { emit currentIndexChanged(11); }
void KTVideoScreenLayoutMenu::layout19Response() { emit currentIndexChanged(12); }
void KTVideoScreenLayoutMenu::layout22Response() { emit currentIndexChanged(13); }
void KTVideoScreenLayoutMenu::layout25Response() { emit currentIndexChanged(14); }
void KTVideoScreenLayoutMenu::layout32Response() { emit currentIndexChanged(15); }
void KTVideoScreenLayoutMenu::layout48Response() { emit currentIndexChanged(16); }
void KTVideoScreenLayoutMenu::layout64Response() { emit currentIndexChanged(17); }
void KTVideoScreenLayoutMenu::layout128Response() { emit currentIndexChanged(18); }

// These carry the zero-based position in customLayoutList, not a split layout index;
// CustombtnResponse adds the 21.
void KTVideoScreenLayoutMenu::Custom1Layout() { emit CustomLayRes(0); }
void KTVideoScreenLayoutMenu::Custom2Layout() { emit CustomLayRes(1); }
void KTVideoScreenLayoutMenu::Custom3Layout() { emit CustomLayRes(2); }
void KTVideoScreenLayoutMenu::Custom4Layout() { emit CustomLayRes(3); }
void KTVideoScreenLayoutMenu::Custom5Layout() { emit CustomLayRes(4); }

// List entry 2, for example, goes to slot 23. A button without a layout behind it does nothing,
// and neither does a click while the manager is already gone at program exit.
void KTVideoScreenLayoutMenu::CustombtnResponse(int index)
{
    if (index < 0 || index >= customLayoutList.size())
        return;
    KTVideoScreenLayoutManager *manager = KTVideoScreenLayoutManager::instance();
    const int slot = 21 + index;
    if (!manager || slot >= manager->layoutCount())
        return;
    KTVideoScreenLayout *layout = manager->layoutAt(slot);
    if (!layout)
        return;
    const ktCustomScreen *custom = customLayoutList.at(index);
    int rows = 0;
    int columns = 0;
    custom->gridSize(&rows, &columns);
    // The grid takes a copy: later edits reach it when the button is pressed again.
    layout->setCustomCells(custom->cells().toList(), rows, columns);
    // Comes after setCustomCells, so that a receiver that looks up the slot right away finds the
    // new cells.
    emit currentIndexChanged(slot);
}

// Runs the editor either through m_runDialog, when one is set, or in a modal Dialog_Base. On both
// ways the editor stores its current layout before saveCustomLayouts writes customLayoutList to
// the file; the other way round, the last edits would miss the file.
void KTVideoScreenLayoutMenu::CustomEdit()
{
    hide();
    // A QPointer turns null when the editor is deleted while its dialog runs, which the checks
    // after the dialog rely on.
    QPointer<ktcustomcutwidget> editor = new ktcustomcutwidget(nullptr);
    const QString title = LanguageTable::text(1284);
    if (m_runDialog) {
        editor->setDialogRunner(m_runDialog);
        m_runDialog(editor, title);
        // There is no cancel: closing the editor keeps every change.
        if (editor)
            editor->saveCurrentLayout();
        saveCustomLayouts();
        // Harmless when the editor is already gone, as the pointer is null then.
        delete editor;
        return;
    }
    Dialog_Base dialog(editor, title, nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
    if (editor)
        editor->saveCurrentLayout();
    // Runs even when the editor no longer exists, so changes already in customLayoutList still
    // reach the file.
    saveCustomLayouts();
}
