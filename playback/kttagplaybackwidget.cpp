#include "playback/kttagplaybackwidget.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/kttreemodel.h"
#include "playback/kttagdelegate.h"
#include "playback/playbacklogging.h"
#include "playback/playbacktags.h"
#include "playback/widget_playback_fisheye.h"
#include "services/playbacktagrequests.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/playback/kttagwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTableView>
#include <QTimer>

KTTagPlayBackWidget::KTTagPlayBackWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    buildForm();
    connect(widget, &Widget_Playback_Fisheye::getRecSuccess, this, &KTTagPlayBackWidget::sendRecSuccess);
    connect(m_PlayRecordbtn, &QAbstractButton::clicked, this, &KTTagPlayBackWidget::resetPlayVideo);
}

KTTagPlayBackWidget::~KTTagPlayBackWidget()
{
    StopWaitForDialg();
}

void KTTagPlayBackWidget::buildForm()
{
    setObjectName(QStringLiteral("KTTagPlayBackWidget"));
    resize(1106, 644);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));

    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    grid->addWidget(m_tableView, 0, 0, 1, 2);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    Precombox = new KTXPComboBox(this);
    Precombox->setObjectName(QStringLiteral("Precombox"));
    grid->addWidget(label, 1, 0);
    grid->addWidget(Precombox, 1, 1);

    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    Postcombox = new KTXPComboBox(this);
    Postcombox->setObjectName(QStringLiteral("Postcombox"));
    grid->addWidget(label_2, 2, 0);
    grid->addWidget(Postcombox, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_PlayRecordbtn = new SSPushButton(this);
    m_PlayRecordbtn->setObjectName(QStringLiteral("m_PlayRecordbtn"));
    m_PlayRecordbtn->setFixedSize(25, 25);
    m_PlayRecordbtn->setIconSize(QSize(20, 20));
    buttons->addWidget(m_PlayRecordbtn);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttons, 3, 0, 1, 2);

    widget = new Widget_Playback_Fisheye(this, false);
    widget->setObjectName(QStringLiteral("widget"));
    outer->addLayout(grid, 3);
    outer->addWidget(widget, 7);
}

void KTTagPlayBackWidget::attach(tagInfoModel *tags, DeviceIteminfo *session)
{
    label->setText(tr("Pre-play"));
    label_2->setText(tr("Post-play"));
    for (KTXPComboBox *box : {Precombox, Postcombox}) {
        box->clear();
        for (const playbacktags::SpanChoice &choice : playbacktags::spanChoices())
            box->addItem(QString::fromLatin1(choice.text), choice.seconds);
        box->setCurrentIndex(box->findData(playbacktags::DefaultSpanSeconds));
    }
    m_PlayRecordbtn->setText(QString());
    m_PlayRecordbtn->setStateImage(skinImagePath(QStringLiteral("playback/TagPlay"), true, QStringLiteral("svg")), 3,
                                   20, 6, 0);

    waitTimer = new QTimer(this);
    waitTimer->setInterval(waitTimeoutMs);
    waitTimer->setSingleShot(true);
    connect(waitTimer, &QTimer::timeout, this, &KTTagPlayBackWidget::StopWaitForDialg);

    delegate = new KTTagdelegate(this);
    model = tags;
    m_tableView->setModel(model);
    m_tableView->setItemDelegate(delegate);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setMouseTracking(true);
    m_tableView->setMouseTracking(true);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setShowGrid(false);
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setStretchLastSection(true);

    device = session;
    if (session != nullptr) {
        connect(session, &DeviceIteminfo::sendDelTagPlayBack, this, &KTTagPlayBackWidget::AnalyDelTag);
        connect(session, &DeviceIteminfo::sendModifyTagName, this, &KTTagPlayBackWidget::AnalyModify);
    }
    // Queued: the dialogs it opens must not run inside the view's mouse handling.
    connect(delegate, &KTTagdelegate::SendOperatesig, this,
            QOverload<int, int>::of(&KTTagPlayBackWidget::OperateResult), Qt::QueuedConnection);
}

void KTTagPlayBackWidget::setWaitTimeout(int ms)
{
    waitTimeoutMs = ms;
    if (waitTimer != nullptr)
        waitTimer->setInterval(ms);
}

void KTTagPlayBackWidget::playSpan(ktChannelData *channel, const QDateTime &begin, const QDateTime &end)
{
    widget->searchRecFile(channel, 0, begin, end);
    widget->hidePanel();
}

void KTTagPlayBackWidget::detachRecSuccess()
{
    disconnect(widget, &Widget_Playback_Fisheye::getRecSuccess, this, &KTTagPlayBackWidget::sendRecSuccess);
}

QPair<QDateTime, QDateTime> KTTagPlayBackWidget::spanAround(const QDateTime &moment, int preSeconds, int postSeconds)
{
    return qMakePair(moment.addSecs(-preSeconds), moment.addSecs(postSeconds));
}

ktChannelData *KTTagPlayBackWidget::channelOfTag(const PlaybackTagInfo &tag)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // A negative number would ask for every channel of the device.
    if (tree == nullptr || tag.channelNo < 0)
        return nullptr;
    QList<ktChannelData *> channels;
    tree->findChannelsOfDevice(tag.deviceId, channels, tag.channelNo);
    return channels.isEmpty() ? nullptr : channels.first();
}

void KTTagPlayBackWidget::OperateResult(int Row)
{
    OperateResult(Row, tagInfoModel::PlayColumn);
}

void KTTagPlayBackWidget::OperateResult(int Row, int Col)
{
    if (model == nullptr || !model->hasRow(Row))
        return;
    const PlaybackTagInfo tag = model->tagAt(Row);
    ktChannelData *channel = channelOfTag(tag);
    if (channel == nullptr)
        return;
    switch (Col) {
    case tagInfoModel::PlayColumn: {
        widget->stopPlayback();
        const QDateTime moment = playbacktags::tagMoment(tag);
        if (!moment.isValid())
            return;
        const auto span = spanAround(moment, Precombox->currentData().toInt(), Postcombox->currentData().toInt());
        widget->searchRecFile(channel, 0, span.first, span.second);
        widget->hidePanel();
        return;
    }
    case tagInfoModel::EditColumn: {
        QString name;
        QPointer<KTTagPlayBackWidget> self(this);
        const bool renamed = KTTagWidget::askNewName(runDialog, playbacktags::shownChannel(tag), tag.tagTime,
                                                     tag.tagName, &name);
        if (self.isNull() || !renamed)
            return;
        pendingTagName = name;
        pendingTagId = int(tag.listIndex);
        emit sendModify(pendingTagName, pendingTagId);
        if (playbacktagrequests::post(device, playbacktagrequests::RenameRequest,
                                      playbacktagrequests::renameBody(tag.channel, tag.labelId, tag.recordId, name)))
            StartWaitForDialg();
        return;
    }
    case tagInfoModel::DeleteColumn: {
        QPointer<KTTagPlayBackWidget> self(this);
        const int result = runDialogContent(runDialog,
                                            new Widget_ConfirmBox(LanguageTable::text(1971).arg(tag.tagName)),
                                            LanguageTable::text(1830));
        if (self.isNull() || result != ResultConfirmed)
            return;
        pendingTagId = int(tag.listIndex);
        emit sendModify(tag.tagName, pendingTagId);
        if (playbacktagrequests::post(device, playbacktagrequests::DeleteRequest,
                                      playbacktagrequests::deleteBody(tag.channel, tag.labelId, tag.recordId)))
            StartWaitForDialg();
        return;
    }
    default:
        return;
    }
}

void KTTagPlayBackWidget::tagReplyArrived()
{
    // The model follows the page's slots, which take the same reply.
    widget->stopPlayback();
    StopWaitForDialg();
}

void KTTagPlayBackWidget::AnalyDelTag(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    qCDebug(lcPlayback) << "tag dialog: delete answered, result" << res
                        << playbacktagrequests::succeeded(obj, res);
    tagReplyArrived();
}

void KTTagPlayBackWidget::AnalyModify(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    qCDebug(lcPlayback) << "tag dialog: rename answered, result" << res
                        << playbacktagrequests::succeeded(obj, res);
    tagReplyArrived();
}

void KTTagPlayBackWidget::resetPlayVideo()
{
    widget->stopPlayback();
    const QModelIndex current = m_tableView->currentIndex();
    if (current.isValid())
        OperateResult(current.row(), tagInfoModel::PlayColumn);
}

void KTTagPlayBackWidget::StartWaitForDialg()
{
    if (waitDialog != nullptr || waitTimer == nullptr)
        return;
    waitTimer->start();
    // Modal to this dialog's window only, and without a loop of its own: the
    // reply or the timer ends it while the table below may be reset.
    waitDialog = new WaitingDialog(window(), 1);
    waitDialog->setWindowModality(Qt::WindowModal);
    waitDialog->start();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QPoint centre(topLeft.x() + int(width() / 1.3), topLeft.y() + height() / 2);
    waitDialog->move(centre - QPoint(waitDialog->width() / 2, waitDialog->height() / 2));
    waitDialog->show();
}

void KTTagPlayBackWidget::StopWaitForDialg()
{
    if (waitTimer != nullptr)
        waitTimer->stop();
    if (waitDialog == nullptr)
        return;
    WaitingDialog *dialog = waitDialog;
    waitDialog = nullptr;
    dialog->stop();
    dialog->hide();
    dialog->deleteLater();
}
