#pragma once

#include <QObject>

// The fixed style-sheet texts that pages apply to single widgets.
class KTStyleSheet : public QObject
{
    Q_OBJECT
public:
    explicit KTStyleSheet(QObject *parent = nullptr);
    ~KTStyleSheet() override;
};
