#pragma once

#include <QLineEdit>

// The editor of a hot-key cell: typing does nothing; a press of a key that can
// be bound shows its name and reports its index at once.
class HotkeyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    HotkeyLineEdit(int row, QWidget *parent = nullptr);
    ~HotkeyLineEdit() override;

    int row() const { return m_row; }

signals:
    void ModifyHot(int Row, int HotIndex);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_row;
};
