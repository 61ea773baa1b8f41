#pragma once

#include <QFrame>

// The e-map page: maps with channel icons and hot regions.
class KTEmapPage : public QFrame
{
    Q_OBJECT
public:
    explicit KTEmapPage(QWidget *parent = nullptr);

    void requestSave();
    bool isSavePending() const { return m_savePending; }

signals:
    void saveSig();

private:
    bool m_savePending = false;
};
