#pragma once

#include <QMenu>

// The styled pop-up menu of the face and occupancy pages. Closing it only
// hides it, so its checkable entries keep their states between uses.
class ktPopMenuWidget : public QMenu
{
    Q_OBJECT

public:
    explicit ktPopMenuWidget(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};
