#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QBarcode;
class QLabel;
class QLineEdit;

// Shows a device's P2P id as text and as a QR code; closed through its frame.
class Widget_QBarcode : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_QBarcode(QWidget *parent = nullptr);

    void setP2PId(const QString &p2pId);

    QLabel *label = nullptr;
    QLineEdit *m_pP2PShowEdit = nullptr;
    QBarcode *m_pQBarcode = nullptr;
};
