#pragma once

#include "localrecord/files/ktfilesearch.h"

#include <QObject>
#include <QStringList>

// The disk work of the file management page: searches the capture and record
// folders, deletes and copies files. Lives on the worker thread of
// FileManagementWork; every request arrives by a queued signal and every
// result leaves by one. Copies never overwrite an existing file.
class FileCopyWorker : public QObject
{
    Q_OBJECT
public:
    explicit FileCopyWorker(QObject *parent = nullptr);

    // The absolute paths of the files the request finds, in the order the file
    // system lists them (not sorted). The folder layout is that of
    // filenaming.h: {root}/{origin folder}/{yyyyMMdd}/{channel id}_..._{stamp}.{ext}.
    // A missing category folder is created (one level) and gives nothing.
    // Safe on any thread; keeps no state between calls.
    static QStringList searchLocalFiles(const KTFileSearch &search);

signals:
    // A copy request is done; failed counts the copies that did not happen
    // (missing source, existing target, target not writable).
    void workFinished(int failed);
    // A delete request is done: removed lists the requested paths that are gone
    // from the disk now (in request order); failed counts the files, companion
    // pictures included, that could not be deleted.
    void removeWorkFinished(QStringList removed, int failed);
    // The paths found by a search.
    void searchFinished(QStringList);

public slots:
    // Deletes the files; with ft_record also each one's ".png" companion when
    // it exists (never its ".jpg").
    void doRemove(QStringList remove, bool ft_record);
    // Copies one file to a full target path.
    void doCopy(QString from, QString to);
    // Copies files into the folder to under their own names.
    void doCopFileToDir(QStringList from, QString to);
    void doSearchFile(KTFileSearch search_);
};
