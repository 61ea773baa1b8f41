#pragma once

#include "core/noticekind.h"

#include <QDialog>
#include <QString>

class Dialog_TitleBar;
class QLabel;
class QTimer;
class QVBoxLayout;

// The one small frameless notice window at the bottom right of the screen. The
// toast service reuses it for every notice: a notice rewrites title, look and
// content and restarts the show time; hovering keeps it open.
class Widget_Popup : public QDialog
{
    Q_OBJECT
public:
    Widget_Popup(QWidget *parent, int showMs, bool option, int titleKind);
    ~Widget_Popup() override;

    // The three steps of a notice.
    void configure(int showMs, bool option, int titleKind);
    // The icon and colours of the kind: the green tick only for a success,
    // the red cross for a failure, the neutral information mark otherwise.
    void setLook(NoticeKind kind);
    // False when the content kind is unknown or the file's extension does not
    // fit it.
    bool setContent(const QString &text, NoticeContent content);

    Dialog_TitleBar *titleBar() const { return m_titleBar; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *iconLabel() const { return m_iconLabel; }
    QTimer *closeTimer() const { return m_closeTimer; }
    // The content shown, as its number (0 plain text to 4 exported picture).
    int linkKind() const { return m_linkKind; }
    int showMs() const { return m_showMs; }
    // Whether the notice shown has the look of a refusal or a failure.
    bool showsFailure() const { return m_kind == NoticeKind::Failure; }
    // The kind whose look the notice shown has.
    NoticeKind shownKind() const { return m_kind; }
    QString path() const { return m_path; }

    // The rich text of a link to a saved file: the href is the file's URL and
    // the shown text is elided; both are escaped for rich text.
    static QString fileLinkHtml(const QString &filePath, const QString &shownText,
                                const QString &colourStyle);
    // The local file a link target names (the href of fileLinkHtml).
    static QString linkTargetPath(const QString &url);

public slots:
    void closeResponse();
    // Shows the linked file in the desktop's file manager, selected in its folder.
    void openFolder(QString url);

signals:
    void HideWidget();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void createTitleBar(int titleKind);
    void restartTimer();

    int m_linkKind = 0;
    int m_showMs = 0;
    bool m_option = false;
    NoticeKind m_kind = NoticeKind::Information;
    QString m_path;
    QTimer *m_closeTimer = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Dialog_TitleBar *m_titleBar = nullptr;
};
