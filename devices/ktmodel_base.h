#pragma once

#include <QObject>

// Base of the row records of list models: a checked flag and a kind.
class KTModel_Base : public QObject
{
    Q_OBJECT
public:
    explicit KTModel_Base(int kind, QObject *parent = nullptr);

    virtual bool setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    int kind() const { return m_kind; }

private:
    bool m_checked = false;
    int m_kind = 0;
};
