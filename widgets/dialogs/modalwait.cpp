#include "widgets/dialogs/modalwait.h"

#include "widgets/dialogs/waitingdialog.h"

ModalWait::ModalWait(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_timeoutMs(timeoutMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!isWaiting())
            return;
        stop();
        emit timedOut();
    });
}

ModalWait::~ModalWait()
{
    // An owner that goes during a wait leaves no dialog behind; a running
    // loop returns once the dialog is done.
    stop();
}

WaitingDialog *ModalWait::dialog() const
{
    return m_dialog.data();
}

void ModalWait::start(QWidget *parent, const Placer &place)
{
    if (isWaiting())
        return;
    auto *dialog = new WaitingDialog(parent, 1);
    m_dialog = dialog;
    if (place)
        place(dialog);
    dialog->start();
    m_timer.start(m_timeoutMs);
    if (m_runner) {
        m_runner(dialog);
        return;
    }
    // The replies, a failure or the time-out end the loop from inside it;
    // the dialog outlives the loop until deleteLater takes it.
    dialog->exec();
}

void ModalWait::stop()
{
    m_timer.stop();
    WaitingDialog *dialog = m_dialog.data();
    if (dialog == nullptr)
        return;
    m_dialog.clear();
    dialog->stop();
    // Ends the dialog's loop if it runs; deleted only once that loop has
    // returned, and not with its parent meanwhile.
    dialog->done(0);
    dialog->setParent(nullptr);
    dialog->deleteLater();
}
