#pragma once

#include "core/noticekind.h"

#include "ai/occupancy/crosscountengine.h"

#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class DeviceIteminfo;
struct Ui_ktSceneCCountWidget;

// The cross-count rule editor of the occupancy scenes: the counting settings
// and the one counting rule (a line with an area around it) of one channel of
// a recorder, drawn with the mouse over the channel's live video. It reads
// and writes the device's cross-count set-up itself through the session it
// is given; the Set carries every channel of the device, the others as the
// device sent them.
//
// The scene set-up page builds it without parent for its device session and
// the 0-based channel index, and runs it as the content of a modal
// Dialog_Base. When the session's device goes (deleted from the device list,
// or the session object destroyed) the editor closes its stream and ends the
// dialog it stands in; nothing is sent after that.
//
// The static helpers hold the integer geometry that every rule editor
// shares: arrow strokes, hit tests of quadrilaterals, the convexity check the
// devices' rules must pass, and the frame of a counting line. Their
// arithmetic (pi as 3.1415, the precision of each step, truncation toward
// zero, which edge ends count) is kept exactly, because rules drawn and
// checked with it are stored on the devices.
class ktSceneCCountWidget : public QWidget
{
    Q_OBJECT
public:
    ktSceneCCountWidget(DeviceIteminfo *session, int channelIndex, QWidget *parent = nullptr);
    ~ktSceneCCountWidget() override;

    // point turned about centre by angleDegrees (counter-clockwise on screen).
    static void rotatePoint(QPoint point, QPoint centre, double angleDegrees, QPoint &result);
    // Even-odd crossing test of p against the quadrilateral c1-c2-c3-c4.
    static bool isPointInQuad(QPoint p, QPoint c1, QPoint c2, QPoint c3, QPoint c4);
    // Both diagonals separate the other two corners strictly.
    static bool isConvexQuad(QPoint c1, QPoint c2, QPoint c3, QPoint c4);
    // A point of the line's own frame back in the coordinates of its ends.
    static void lineFrameToWidget(QPoint lineEnd1, QPoint lineEnd2, QPoint framePoint, QPoint &result);
    // A point into the frame of the line from lineEnd1 to lineEnd2.
    static void widgetToLineFrame(QPoint lineEnd1, QPoint lineEnd2, QPoint point, QPoint &result);

    // The device key of the edited channel: "CH" and channelIndex + 1.
    QString channelKey() const;
    int editedChannel() const { return channelIndex; }

    // Range 75, Get 76, Set 77 through the session; any other index, or a
    // session (or its HTTP client) that is gone, sends nothing. False when
    // nothing was sent.
    bool sendRequest(int index);
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm();
    // False (after notice 484) when the time window is refused; nothing is
    // stored then.
    bool storeForm();
    QJsonObject buildSetBody() const;
    static QString buildSetFailureText(const QJsonObject &reply);
    void clearRuleGeometry();
    void hideAllControls();
    void setControlsEnabled(bool enabled);
    void openStream();
    void closeStream();

    // Per channel key as the device sends it.
    using RangeRecord = QMap<QString, QJsonObject>;
    const QMap<QString, RangeRecord> &ranges() const { return rangeMap; }
    const QMap<QString, QVariantMap> &values() const { return valueMap; }
    const CrossCountEngine &engine() const { return m_engine; }
    const QPixmap &currentPicture() const { return picture; }
    QPoint currentPictureOrigin() const { return m_engine.pictureOrigin; }
    void *streamHandle() const { return m_streamHandle; }

    // Where the editor's notices go; by default the application's toasts.
    void setNoticeSink(std::function<void(const QString &)> sink);
    // The form's controls, for the opener's and the tests' eyes.
    const Ui_ktSceneCCountWidget &controls() const { return *form; }

    // The clock (milliseconds, steadily rising) that paces the live pictures;
    // tests drive it by hand. Set it before the stream opens.
    void setFrameClock(std::function<qint64()> clock);
    // One frame of the live stream, on whatever thread the device layer
    // delivers it: at most one in 200 ms is handed to the GUI thread.
    void onFrame(const uint8_t *data, int length);

public slots:
    void HttpRespSlot(int index, QJsonObject obj, int res);
    void ruleTypeChange(const QString &curType);
    void stopStream(qulonglong id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initTexts();
    void save();
    void notice(const QString &text, NoticeKind kind);
    void showPicture(const QByteArray &data);
    // The session's device went: no stream, no request, and the dialog ends.
    void deviceGone();
    qint64 frameNow() const;
    QVariantMap *currentRecord();
    CrossCountFrame currentFrame() const;
    static void frameCallback(const uint8_t *data, int32_t length, int64_t value, void *context);

    std::unique_ptr<Ui_ktSceneCCountWidget> form;
    int channelIndex = 0;
    QPointer<DeviceIteminfo> session;
    // The device session that opened the stream, which closes it.
    QPointer<DeviceIteminfo> m_streamSession;
    void *m_streamHandle = nullptr;
    bool layoutPending = true;
    bool m_deviceGone = false;
    CrossCountEngine m_engine;
    QPixmap picture;
    QMap<QString, RangeRecord> rangeMap;
    QMap<QString, QVariantMap> valueMap;
    std::function<qint64()> m_frameClock;
    std::function<void(const QString &)> m_noticeSink;
    // When the last frame was accepted; written on the device layer's thread.
    std::atomic<qint64> m_lastFrameTime{0};
};
