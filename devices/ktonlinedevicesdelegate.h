#pragma once

#include "widgets/hovercursordelegate.h"

#include <QStyledItemDelegate>

// Delegate of the found-device table. It sets a pointing-hand cursor while the
// pointer is over its row buttons; the table takes it back through
// restoreCursor when the pointer leaves.
class KTOnlineDevicesDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    explicit KTOnlineDevicesDelegate(QObject *parent = nullptr);

    bool restoreCursor() override;
};
