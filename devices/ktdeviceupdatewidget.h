#pragma once

#include "widgets/widget_dialogbase.h"

class QLabel;
class QStackedWidget;

// The content of the firmware-upgrade dialog: the new-version page, the
// latest-version page and the progress page. Mode 1 serves the FTP notice.
class KTDeviceUpdateWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTDeviceUpdateWidget(int mode, QWidget *parent = nullptr);

    void showLatest(const QString &text);
    void setVersionInfo(const QString &typeLine, const QString &oldLine, const QString &newLine,
                        const QString &note);

    int mode() const { return m_mode; }
    int currentPage() const;

private:
    int m_mode = 0;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_oldLabel = nullptr;
    QLabel *m_newLabel = nullptr;
    QLabel *m_noteLabel = nullptr;
    QLabel *m_latestLabel = nullptr;
};
