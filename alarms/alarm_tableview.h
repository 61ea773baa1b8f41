#pragma once

#include <QTableView>

// The table of the alarm panel's pages; the panel sets it up.
class alarm_tableview : public QTableView
{
    Q_OBJECT
public:
    explicit alarm_tableview(QWidget *parent = nullptr);
};
