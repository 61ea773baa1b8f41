#include "accounts/accountformparts.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/passwordcipher.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace AccountFormParts {

int newPasswordRefusal(const QString &password, const QString &confirmation)
{
    if (password.size() < MinPasswordLength)
        return 1323;
    if (password != confirmation)
        return 934;
    if (!passwordTextFits(password))
        return 599;
    return 0;
}

QStackedWidget *pageStack(QWidget *dialog)
{
    auto *stack = new QStackedWidget(dialog);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    return stack;
}

bool pressOnReturn(QKeyEvent *event, QPushButton *button)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (button->isEnabled())
        button->click();
    event->accept();
    return true;
}

QLabel *fieldLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumWidth(138);
    return label;
}

QLabel *redTip(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelRedTip"));
    label->setWordWrap(true);
    return label;
}

QPushButton *button(QWidget *parent, int textId, int minimumWidth)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumSize(minimumWidth, 24);
    return button;
}

Heading heading(QWidget *page, const HeadingNames &names, int textId, int topMargin, int bottomMargin)
{
    Heading parts;
    parts.icon = new QSvgWidget(skinSvgPath(QStringLiteral("home/controlPanel/MenuInfo")), page);
    parts.icon->setObjectName(QLatin1String(names.icon));
    parts.icon->setFixedSize(24, 24);
    parts.picture = new QLabel(page);
    parts.picture->setObjectName(QLatin1String(names.picture));
    parts.picture->hide();
    parts.text = new QLabel(LanguageTable::text(textId), page);
    parts.text->setObjectName(QLatin1String(names.text));
    parts.text->setWordWrap(true);
    parts.text->setMinimumWidth(420);

    parts.row = new QHBoxLayout();
    parts.row->setContentsMargins(0, topMargin, 0, bottomMargin);
    parts.row->addStretch();
    parts.row->addWidget(parts.icon);
    parts.row->addWidget(parts.picture);
    parts.row->addWidget(parts.text);
    parts.row->addStretch();
    return parts;
}

QGridLayout *fieldGrid(QWidget *page, std::initializer_list<std::pair<QWidget *, QWidget *>> rows,
                       int verticalSpacing)
{
    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(verticalSpacing);
    int row = 0;
    for (const auto &pair : rows) {
        if (pair.first == nullptr && pair.second == nullptr) {
            auto *gap = new QLabel(page);
            gap->setFixedSize(10, 4);
            grid->addWidget(gap, row++, 0);
            continue;
        }
        grid->addWidget(pair.first, row, 0);
        grid->addWidget(pair.second, row, 1);
        ++row;
    }
    return grid;
}

QVBoxLayout *formColumn(QGridLayout *grid, QLabel *tip, int spacing)
{
    auto *column = new QVBoxLayout();
    column->setSpacing(spacing);
    column->addLayout(grid);
    column->addWidget(tip);
    return column;
}

QVBoxLayout *pageLayout(QWidget *page, QWidget *stepBar, QHBoxLayout *heading, QLayout *column,
                        const QList<QPushButton *> &buttons)
{
    auto *centred = new QHBoxLayout();
    centred->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    centred->addLayout(column);
    centred->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(12);
    buttonRow->setContentsMargins(0, 0, 24, 24);
    buttonRow->addStretch();
    for (QPushButton *button : buttons)
        buttonRow->addWidget(button);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (stepBar != nullptr)
        layout->addWidget(stepBar);
    layout->addLayout(heading);
    layout->addLayout(centred);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(buttonRow);
    return layout;
}

} // namespace AccountFormParts
