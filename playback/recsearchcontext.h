#pragma once

#include <QPointer>
#include <QVector>
#include <QtGlobal>

class WaitingDialog;
class Widget_Playback;
class devBase;
class ktChannelData;

// The user value of one record search: handed to the device layer when the
// search starts and returned with each of its result events.
struct RecSearchContext
{
    Widget_Playback *receiver = nullptr;
    qint64 windowIndex = -1;
    quint64 channelKey = 0;

    // How the page stops the search and reads its answers.
    bool month = false;
    // Neither its end arrived nor was it stopped: the device may still answer.
    bool open = true;
    void *handle = nullptr;
    QPointer<ktChannelData> channel;
    QPointer<devBase> device;
};

// Every search context the page has handed out and not freed yet. An event
// carries its context as a bare address, so the page reads an event only when
// that address is one of live; a context leaves live when its run ends, and is
// freed only after the events already queued for it have passed (retired), so
// its address cannot come back for a newer search while a stale event still
// names it.
struct RecSearchBook
{
    RecSearchBook() = default;
    RecSearchBook(const RecSearchBook &) = delete;
    RecSearchBook &operator=(const RecSearchBook &) = delete;
    // Stops the searches still open, ends a running wait and frees every context.
    ~RecSearchBook();

    QVector<RecSearchContext *> live;
    // Month searches of one checked channel started while another run was
    // going on: counted and finished on their own.
    QVector<RecSearchContext *> sideMonthSearches;
    QVector<RecSearchContext *> retired;
    QPointer<WaitingDialog> wait;
    // Set when the last run ended by its time-out.
    bool timedOut = false;
};
