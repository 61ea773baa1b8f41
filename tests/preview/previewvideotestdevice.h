#pragma once

// A device object for live cell tests: it opens previews without a network
// (or refuses them when told), hands out picture ids, and records the stream
// switches, closes, sound calls, deleted pictures and what the overlay draws.
// Built on ktDev with a vendor type no dispatch knows.

#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "preview/previewvideo/previewoverlay.h"

#include <QByteArray>
#include <QList>

class PreviewVideoTestDevice : public ktDev
{
public:
    struct Picture
    {
        qint64 id;
        PreviewOverlay::Box box;
    };

    PreviewVideoTestDevice() : ktDev(99) {}

    bool refuseOpen = false;
    int opened = 0;
    QList<QByteArray> openOptions;
    QList<void *> closed;
    QList<QByteArray> switches;
    QList<qint64> deleted;
    int uploads = 0;
    QList<int> soundCalls;
    QList<int> volumes;
    QList<Picture> pictures;
    QList<PreviewOverlay::Box> rects;

    // Handles of the streams open now.
    int openCount() const { return opened - closed.size(); }

    void *openPreview(StreamOpenRequest *request) override
    {
        if (refuseOpen)
            return nullptr;
        openOptions << QByteArray(request->options);
        return reinterpret_cast<void *>(quintptr(0x1000 + ++opened));
    }
    void closePreview(void *preview) override { closed << preview; }
    int switchStreamType(void *, const char *json) override
    {
        switches << QByteArray(json);
        return 0;
    }
    // The first list uploaded gets ids from 100, the second from 200, ...
    QList<qint64> uploadPictureFromMemory(void *, QList<QImage> images) override
    {
        ++uploads;
        QList<qint64> ids;
        for (int i = 0; i < images.size(); ++i)
            ids << qint64(uploads * 100 + i);
        return ids;
    }
    int deletePicture(void *, qint64 id) override
    {
        deleted << id;
        return 0;
    }
    int drawPicture(void *, qint64 id, qint64 box, double) override
    {
        pictures << Picture{id, *reinterpret_cast<const PreviewOverlay::Box *>(static_cast<intptr_t>(box))};
        return 0;
    }
    int drawRect(void *, WrapperDrawColor, const void *shape, int) override
    {
        rects << *static_cast<const PreviewOverlay::Box *>(shape);
        return 0;
    }
    int enableSound(void *, int on) override
    {
        soundCalls << on;
        return 0;
    }
    int setVolume(void *, int volume) override
    {
        volumes << volume;
        return 0;
    }
    int getPlayedTimeText(void *, char *buffer, int size) override
    {
        qstrncpy(buffer, "2026-01-02 03:04:05", size_t(size));
        return 0;
    }
};
