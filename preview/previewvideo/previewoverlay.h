#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <memory>
#include <mutex>

class devBase;

// What a live cell has the player draw over its video for every frame: the
// digital zoom selection, the alarm and recording pictures, and in BRAND_001
// builds the row of state pictures. The player calls from its own thread, so
// the GUI thread publishes the cell's state as one snapshot, swapped in under
// a small lock; drawing reads the latest snapshot and never waits for more
// than that swap.
class PreviewOverlay
{
public:
    struct State
    {
        devBase *device = nullptr;
        void *handle = nullptr;
        bool hasChannel = false;
        bool brand001 = false;
        bool zoomOn = false;
        QRect zoomSelection;
        QList<qint64> statusIds;
        QList<qint64> motionIds;
        qint64 alarmPicture = 0;
        bool alarmExpired = false;
        bool iconsHidden = false;
        bool firstFrame = false;
        // The channel's record state code; 0 not recording.
        int recordState = 0;
        int width = 0;
        int height = 0;
        // The state pictures: the channel's status bytes from the capability
        // wrapper, present only with its status record.
        bool hasStatusRecord = false;
        int motionState = 0;
        int personState = 0;
        int continuousState = 0;
        int hddState = 0;
        bool alarmInCapable = false;
        bool pirCapable = false;
        bool specialProductA = false;
        int hddAlarmLevel = 0;
    };

    // A box as fractions of the picture, the form the player takes.
    struct Box
    {
        float left;
        float top;
        float right;
        float bottom;
    };

    // Where the drawing goes; called on the player's thread.
    class Painter
    {
    public:
        virtual ~Painter() = default;
        // The zoom selection: red, one pixel wide.
        virtual void drawRect(const State &state, const Box &box) = 0;
        virtual void drawPicture(const State &state, qint64 pictureId, const Box &box) = 0;
    };

    // GUI thread: the state drawn from the next frame on.
    void publish(const State &state);
    std::shared_ptr<const State> current() const;
    // Player thread: draws the latest state; nothing without device or handle.
    void draw(Painter &painter);
    // Where the alarm picture went on the last frame drawn; empty when none.
    QRect alarmIconRect() const;

    // Side of an overlay picture: 32 px, smaller in cells at most 200 x 146 px.
    static QSize pictureSize(int width, int height);
    static Box fractions(const QRect &box, int width, int height);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const State> m_state = std::make_shared<const State>();
    QRect m_alarmIconRect;
};
