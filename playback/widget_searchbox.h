#pragma once

#include <QFrame>

class QAction;
class QLineEdit;

// A search field with a search action at its end; an empty field searches nothing.
class Widget_SearchBox : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_SearchBox(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QAction *searchAction() const { return m_searchAction; }

signals:
    void searchRequest(const QString &text);

public slots:
    void searchBtnClicked();

private:
    QAction *m_searchAction = nullptr;
    QLineEdit *m_edit = nullptr;
};
