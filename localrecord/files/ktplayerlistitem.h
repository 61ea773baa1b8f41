#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class SSToolButton;

// One file of the record-file player's list: a picture, the file's name, the
// length of its recording and its size, and a remove button that shows while
// the pointer is over the row.
class ktPlayerListItem : public QWidget
{
    Q_OBJECT
public:
    explicit ktPlayerListItem(QWidget *parent = nullptr);

    // Fills the size and the length from the file; the player calls it once,
    // right after making the row.
    void loadFile(const QString &path);
    // The name shown; a name longer than the label is shown shortened in
    // the middle, labelText() stays whole.
    void setLabelText(const QString &text);
    QString labelText() const;
    QString filePath() const { return m_filePath; }
    void showFileSize(qint64 bytes);

    // The size label's text: 6 significant digits and a unit letter, B below
    // 1 KiB, then K, M and G by powers of 1024.
    static QString fileSizeText(qint64 bytes);
    // The time label's text for a reply of the play engine's time-range query
    // (result and JSON text): the length as a time of day "hh:mm:ss" (a day
    // or more wraps), "invalid File" for a failed query or a reply without
    // usable times, and a null text for an empty reply, which changes nothing.
    static QString spanText(int result, const QByteArray &reply);

signals:
    void remoteCurItem(QWidget *widget);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_filePath;
    QString m_labelText;
    QLabel *m_pLabPic = nullptr;
    QLabel *m_pLabName = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLabel *m_pLabSize = nullptr;
    SSToolButton *m_pLabBtnRemote = nullptr;
};
