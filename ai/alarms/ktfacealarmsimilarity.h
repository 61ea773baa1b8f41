#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;

// Cell editor of a face group's similarity threshold: a prefix label (">=" or
// "<="), a spin box without arrows and a suffix label ("%"); every value
// change is reported with Spinboxchanged.
class KTFaceAlarmSimilarity : public QWidget
{
    Q_OBJECT

public:
    explicit KTFaceAlarmSimilarity(QWidget *parent = nullptr);

    QLabel *prefixLabel() const { return m_prefix; }
    QSpinBox *spinBox() const { return m_spinBox; }
    QLabel *suffixLabel() const { return m_suffix; }

signals:
    void Spinboxchanged(int value);

private:
    QLabel *m_prefix = nullptr;
    QSpinBox *m_spinBox = nullptr;
    QLabel *m_suffix = nullptr;
};
