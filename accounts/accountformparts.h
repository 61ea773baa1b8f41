#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;
class QStackedWidget;
class QSvgWidget;
class QVBoxLayout;
class QWidget;
template <typename T> class QList;

// What the administrator's registration and password-reset pages share: the
// pieces their forms are built from, so that the two look and read alike,
// and the rule a new password has to meet.
namespace AccountFormParts {

// A new password is at least this long.
constexpr int MinPasswordLength = 8;

// The text id of the tip that refuses a new password and its confirmation:
// too short, not confirmed, or too long to be kept (over 32 bytes of UTF-8,
// refused rather than stored as an empty one); 0 when they are taken.
int newPasswordRefusal(const QString &password, const QString &confirmation);

// The width of every field in the form's right column.
constexpr int FieldWidth = 272;

// The dialog's pages, one shown at a time, filling the dialog.
QStackedWidget *pageStack(QWidget *dialog);

// Return and Enter press the page's button (when enabled) and are taken;
// false for any other key.
bool pressOnReturn(QKeyEvent *event, QPushButton *button);

// A field's caption in the form's left column.
QLabel *fieldLabel(QWidget *parent, const char *objectName, const QString &text);

// Names a field of the right column and gives it the column's width.
template <typename Field>
Field *placeField(Field *field, const char *objectName, int height)
{
    field->setObjectName(QLatin1String(objectName));
    field->setMinimumSize(FieldWidth, height);
    return field;
}

// The word-wrapped red line under the form that says what is wrong.
QLabel *redTip(QWidget *parent);

// A page button, its text from the text table.
QPushButton *button(QWidget *parent, int textId, int minimumWidth);

// A page's heading: the information icon, a picture label kept hidden and
// the request text, centred in one row with room above and below.
struct Heading
{
    QSvgWidget *icon = nullptr;
    QLabel *picture = nullptr;
    QLabel *text = nullptr;
    QHBoxLayout *row = nullptr;
};
struct HeadingNames
{
    const char *icon;
    const char *picture;
    const char *text;
};
Heading heading(QWidget *page, const HeadingNames &names, int textId, int topMargin, int bottomMargin);

// Caption and field pairs, one to a row; a pair of nulls leaves a small gap.
QGridLayout *fieldGrid(QWidget *page, std::initializer_list<std::pair<QWidget *, QWidget *>> rows,
                       int verticalSpacing);

// The grid with the red tip below it.
QVBoxLayout *formColumn(QGridLayout *grid, QLabel *tip, int spacing);

// Lays the page out top to bottom: the optional step bar, the heading, the
// form column centred, and the buttons at the bottom right.
QVBoxLayout *pageLayout(QWidget *page, QWidget *stepBar, QHBoxLayout *heading, QLayout *column,
                        const QList<QPushButton *> &buttons);

} // namespace AccountFormParts
