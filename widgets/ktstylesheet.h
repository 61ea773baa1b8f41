#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The fixed style sheets that depend on the brand theme and on a widget's
// role: the dialog title bar by title kind, and the day buttons of the
// playback month calendar and of the attendance holiday calendar. Each call
// replaces the widget's whole style sheet.
class KTStyleSheet : public QObject
{
    Q_OBJECT
public:
    explicit KTStyleSheet(QObject *parent = nullptr);
    ~KTStyleSheet() override;

    // Does nothing unless operation is "SetStyle"; titleBar is a Dialog_TitleBar.
    void setTitleBarStyle(const QString &operation, QWidget *titleBar);
    // state "select_true" or "select_false"; any other state changes nothing.
    void setPushButtonStyle(const QString &state, QPushButton *button, int type);
    // Only "select_true" sets a style.
    void setDayButtonStyle(const QString &state, QPushButton *button, int type);

    // The texts behind the three setters; a null string leaves the widget unchanged.
    static QString titleBarStyle(int kind);
    static QString pushButtonStyle(const QString &state, int type);
    static QString dayButtonStyle(const QString &state, int type);
};
