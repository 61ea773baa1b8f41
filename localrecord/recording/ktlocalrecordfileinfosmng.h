#pragma once

#include <QObject>

// The per-day index of local record files.
class KTLocalRecordFileInfosMng : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordFileInfosMng(QObject *parent = nullptr);
    ~KTLocalRecordFileInfosMng() override;
};
