/*
 * Builds a one-line search field and turns a click on its trailing icon into a search request. The
 * constructor lays out the line edit and ties the action inside it to searchBtnClicked(), which
 * reads the field and emits searchRequest(). The search itself is left to whatever is connected to
 * that signal.
 */
#include "playback/widget_searchbox.h"

#include "core/languagetable.h"
#include "core/skinresource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>

Widget_SearchBox::Widget_SearchBox(QWidget *parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_SearchBox"));
    resize(205, 32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setMinimumSize(0, 0);
    // 16777215 is Qt's own limit for a widget's size, so the width stays unbounded while the
    // height is capped at 32.
    setMaximumSize(16777215, 32);
    QFont font = this->font();
    font.setPointSize(13);
    setFont(font);
    setWindowTitle(QStringLiteral("Form"));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchEdt"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_edit->setSizePolicy(policy);
    m_edit->setMinimumSize(0, 25);
    m_edit->setAutoFillBackground(false);
    layout->addWidget(m_edit);
    // The hint is a placeholder, so a first search does not look for the hint itself.
    m_edit->setPlaceholderText(LanguageTable::text(764));

    m_searchAction = new QAction(m_edit);
    m_searchAction->setIcon(QIcon(skinImagePath(QStringLiteral("playback/SearchInput"), true, QStringLiteral("svg"))));
    m_edit->addAction(m_searchAction, QLineEdit::TrailingPosition);
    connect(m_searchAction, &QAction::triggered, this, &Widget_SearchBox::searchBtnClicked);
}

void Widget_SearchBox::searchBtnClicked()
{
    const QString text = m_edit->text();
    // Text made of spaces is not empty, so it is sent as typed.
    if (!text.isEmpty())
        emit searchRequest(text);
}
