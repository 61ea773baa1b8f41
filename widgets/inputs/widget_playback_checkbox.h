#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class Widget_Record_color;

// One row of the record-type filters: a check box, the type's colour mark
// and its label. The "all" box of a group is tristate and reports checkAll;
// an ordinary box reports checked. Setting a state from code reports nothing.
class Widget_Playback_CheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Playback_CheckBox(QWidget *parent = nullptr);

    void setup(const QString &text, const QColor &color, bool isAllBox);

    // An all box is checked only when fully checked; another box also when partially checked.
    // The width the row needs to show its text on one line.
    int oneLineWidth() const;
    bool isChecked() const;
    Qt::CheckState checkState() const;
    void setChecked(bool checked);
    void setCheckState(Qt::CheckState state);
    bool isAllBox() const { return m_allBox; }

    QCheckBox *checkBox() const { return m_checkBox; }
    QLabel *label() const { return m_label; }

signals:
    void checked(bool on);
    void checkAll(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void sendStatusChanged();

    QCheckBox *m_checkBox = nullptr;
    Widget_Record_color *m_colorWidget = nullptr;
    QLabel *m_label = nullptr;
    bool m_allBox = false;
};
