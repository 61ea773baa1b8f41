#pragma once

#include <QLineEdit>

class QAction;

// A line edit with a small clear button at its right end, shown while the
// pointer is over a field with text.
class ktClearLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ktClearLineEdit(QWidget *parent = nullptr);

    QAction *clearAction = nullptr;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void onTextChanged(const QString &text);

    bool m_textEmpty = false;
    bool m_skipNextShow = true;
};
