#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/visitors/ktrepeatvisitors.h"
#include "comm/deviceiteminfo.h"
#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/selchannelwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QLatin1String searchMsgId("RepeatDialog_SearchSnapedFaces_Zelvo");
const QLatin1String chunkMsgId("RepeatDialog_GetSnapedFaces_Zelvo");
const QLatin1String compareMsgId("RepeatDialog_AddCompareFaces_Zelvo");
// The device hands replies of this index to its face hub.
const int pickerRequestIndex = 100;

void notifyPicker(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

SSToolButton *spriteButton(const QString &name, const QString &sprite, QWidget *parent)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(16, 16);
    button->setStateImage(skinImagePath(sprite, true, QStringLiteral("svg")), 3, 16, 6, 0);
    return button;
}

} // namespace

KTRepeatSelSnapedFacePicDialog::KTRepeatSelSnapedFacePicDialog(DeviceIteminfo *dev, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_device(dev)
{
    buildForm();
    connect(m_pBtnSearch, &QPushButton::clicked, this, &KTRepeatSelSnapedFacePicDialog::OnSearchBtnClick);
    connect(m_pWidSelPic, &KTSearchPicWidget::picClickReq, this, &KTRepeatSelSnapedFacePicDialog::OnPicClickReq);
    connect(m_pWidSelPic, &KTSearchPicWidget::picSelReq, this, &KTRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    connect(m_pHeadPic, &ktPicSelwidget::HeadPicSelReq, this, &KTRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    for (SSToolButton *button : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(button, &QToolButton::clicked, this, &KTRepeatSelSnapedFacePicDialog::OnPageBtnClick);
    connect(m_pWidSelPic, &KTSearchPicWidget::addPicFinish, this, &KTRepeatSelSnapedFacePicDialog::stopWaitForDialg);
    connect(m_pHeadPic, &ktPicSelwidget::HeadPicClickReq, this, &KTRepeatSelSnapedFacePicDialog::OnPicClickReq);
    connect(m_pBtnDelete, &QPushButton::clicked, this, &KTRepeatSelSnapedFacePicDialog::OnDeleteBtnClick);
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, &KTRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick);
    connect(m_pBtnNextDay, &QToolButton::clicked, this, &KTRepeatSelSnapedFacePicDialog::OnNextDayBtnClick);
    connect(m_pBtnChannels, &QPushButton::clicked, this, [this] {
        const QPoint global = m_pBtnChannels->mapToGlobal(QPoint(0, 0));
        m_channels->setGeometry(global.x(), global.y() + m_pBtnChannels->height(), m_pBtnChannels->width(), 450);
        m_channels->show();
    });
    // The wait has no close button: its time-out or the device's loss ends
    // it, and the notice says why.
    connect(&m_wait, &ModalWait::timedOut, this, [this] { replyWaitFailed(DeviceFailure::NoAnswer); });
    connect(&m_replyWait, &DeviceReplyWait::failed, this, &KTRepeatSelSnapedFacePicDialog::replyWaitFailed);
    connect(m_pBtnOk, &QPushButton::clicked, this, &KTRepeatSelSnapedFacePicDialog::accept);
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
    connect(m_pChkSelectAllHeadPic, &QCheckBox::clicked, m_pHeadPic, &ktPicSelwidget::selPic);
    connect(m_pChkSelectAll, &QCheckBox::clicked, m_pWidSelPic, &KTSearchPicWidget::setAllChecked);
    connect(m_pLineSimilarity, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_pLineSimilarity->setText(QStringLiteral("0"));
    });
    if (m_device && m_device->m_FaceOperate) {
        connect(m_device->m_FaceOperate, &FaceOperateObj::Req_Failed, this,
                &KTRepeatSelSnapedFacePicDialog::On_Req_Failed_Slot);
        connect(m_device->m_FaceOperate, &FaceOperateObj::RepeatVisitor_rsp, this,
                &KTRepeatSelSnapedFacePicDialog::RepeatVisitor_rspSlot);
    }
}

KTRepeatSelSnapedFacePicDialog::~KTRepeatSelSnapedFacePicDialog()
{
    stopWaitForDialg();
}

void KTRepeatSelSnapedFacePicDialog::buildForm()
{
    setObjectName(QStringLiteral("KTRepeatSelSnapedFacePicDialog"));
    setFixedSize(900, 790);
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;

    auto *startLabel = new QLabel(LanguageTable::text(798), this);
    startLabel->setObjectName(QStringLiteral("m_pLabStartTime"));
    m_pDateStart = new KtDateTimeEdit(this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    auto *endLabel = new QLabel(LanguageTable::text(799), this);
    endLabel->setObjectName(QStringLiteral("m_pLabEndTime"));
    m_pDateEnd = new KtDateTimeEdit(this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    const QDate today = QDate::currentDate();
    for (KtDateTimeEdit *edit : {m_pDateStart, m_pDateEnd}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setCalendarPopup(true);
        edit->setMinimumSize(170, 20);
    }
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_pBtnPrevDay = new SSToolButton(this);
    m_pBtnPrevDay->setObjectName(QStringLiteral("m_pBtnPrevDay"));
    m_pBtnPrevDay->setStateImage(skinImagePath(QStringLiteral("faceID/prev"), true, QStringLiteral("svg")), 3, 16, 6, 0);
    m_pComBoxDaySearch = new QComboBox(this);
    m_pComBoxDaySearch->setObjectName(QStringLiteral("m_pComBoxDaySearch"));
    m_pComBoxDaySearch->setMinimumHeight(25);
    m_pComBoxDaySearch->addItem(QStringLiteral("1") + LanguageTable::text(999), 1);
    for (int days = 2; days <= 6; ++days)
        m_pComBoxDaySearch->addItem(QString::number(days) + LanguageTable::text(1000), days);
    m_pComBoxDaySearch->addItem(LanguageTable::text(1001), 7);
    m_pComBoxDaySearch->addItem(LanguageTable::text(1002), 30);
    m_pComBoxDaySearch->setCurrentIndex(0);
    m_pBtnNextDay = new SSToolButton(this);
    m_pBtnNextDay->setObjectName(QStringLiteral("m_pBtnNextDay"));
    m_pBtnNextDay->setStateImage(skinImagePath(QStringLiteral("faceID/next"), true, QStringLiteral("svg")), 3, 16, 6, 0);
    m_pBtnChannels = new QPushButton(LanguageTable::text(808), this);
    m_pBtnChannels->setObjectName(QStringLiteral("m_pBtnChannels"));
    m_pBtnChannels->setMinimumSize(110, 28);
    m_pBtnChannels->setAutoDefault(false);
    m_channels = new SelChannelWidget(this);
    m_channels->setWindowFlags(Qt::Popup);
    m_channels->setDevice(m_device, false);
    m_channels->hide();
    m_pBtnSearch = new QPushButton(LanguageTable::text(486), this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(28);
    m_pBtnSearch->setMaximumWidth(100);
    m_pBtnSearch->setAutoDefault(false);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_pDateStart, 0, 1);
    grid->addWidget(endLabel, 0, 2);
    grid->addWidget(m_pDateEnd, 0, 3);
    grid->addWidget(m_pBtnPrevDay, 0, 4);
    grid->addWidget(m_pComBoxDaySearch, 0, 5);
    grid->addWidget(m_pBtnNextDay, 0, 6);
    grid->addWidget(m_pBtnChannels, 0, 7, 1, 2);
    grid->addWidget(m_pBtnSearch, 0, 9);

    m_pHeadPic = new ktPicSelwidget(this);
    m_pHeadPic->setMaximumHeight(245);
    grid->addWidget(m_pHeadPic, 1, 0, 4, 7);
    m_pChkSelectAllHeadPic = new QCheckBox(LanguageTable::text(230), this);
    m_pChkSelectAllHeadPic->setObjectName(QStringLiteral("m_pChkSelectAllHeadPic"));
    m_pChkSelectAllHeadPic->setChecked(true);
    grid->addWidget(m_pChkSelectAllHeadPic, 1, 7);
    m_pBtnDelete = new QPushButton(LanguageTable::text(54), this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    m_pBtnDelete->setMinimumHeight(28);
    grid->addWidget(m_pBtnDelete, 2, 7);
    auto *similarityRow = new QHBoxLayout;
    auto *similarityLabel = new QLabel(LanguageTable::text(796), this);
    similarityLabel->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLineSimilarity = new QLineEdit(QStringLiteral("70"), this);
    m_pLineSimilarity->setObjectName(QStringLiteral("m_pLineSimilarity"));
    m_pLineSimilarity->setMaximumWidth(100);
    // As on the repeat-visitor page: three digits stay as typed, and the
    // search refuses a similarity beyond 100.
    m_pLineSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{0,3}$")), m_pLineSimilarity));
    similarityRow->addWidget(similarityLabel);
    similarityRow->addWidget(m_pLineSimilarity);
    similarityRow->addWidget(new QLabel(QStringLiteral("%"), this));
    grid->addLayout(similarityRow, 3, 7);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 7);
    outer->addLayout(grid, 1);

    m_pWidSelPic = new KTSearchPicWidget(this);
    m_pWidSelPic->setObjectName(QStringLiteral("m_pWidSelPic"));
    outer->addWidget(m_pWidSelPic, 2);

    auto *bottom = new QHBoxLayout;
    m_pChkSelectAll = new QCheckBox(LanguageTable::text(230), this);
    m_pChkSelectAll->setObjectName(QStringLiteral("m_pChkSelectAll"));
    m_pBtnFirst = spriteButton(QStringLiteral("m_pBtnFirst"), QStringLiteral("faceID/first"), this);
    m_pBtnPrev = spriteButton(QStringLiteral("m_pBtnPrev"), QStringLiteral("faceID/prev"), this);
    m_pBtnNext = spriteButton(QStringLiteral("m_pBtnNext"), QStringLiteral("faceID/next"), this);
    m_pBtnLast = spriteButton(QStringLiteral("m_pBtnLast"), QStringLiteral("faceID/last"), this);
    m_pLinePage = new QLineEdit(QStringLiteral("1"), this);
    m_pLinePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_pLinePage->setMinimumSize(100, 23);
    m_pLinePage->setMaximumWidth(100);
    m_pLinePage->setValidator(new QIntValidator(1, 666666666, m_pLinePage));
    m_pLabPage = new QLabel(QStringLiteral("/1"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pBtnOk = new QPushButton(LanguageTable::text(754), this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumSize(100, 28);
    m_pBtnCancel = new QPushButton(LanguageTable::text(755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(100, 28);
    bottom->addWidget(m_pChkSelectAll);
    bottom->addWidget(m_pBtnFirst);
    bottom->addWidget(m_pBtnPrev);
    bottom->addWidget(m_pLinePage);
    bottom->addWidget(m_pLabPage);
    bottom->addWidget(m_pBtnNext);
    bottom->addWidget(m_pBtnLast);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_pBtnOk);
    bottom->addWidget(m_pBtnCancel);
    outer->addLayout(bottom, 0);
}

void KTRepeatSelSnapedFacePicDialog::setTargetFace(const QJsonObject &face)
{
    if (m_selectMode == 1)
        m_pHeadPic->setSelectableHeadPics({face});
    else
        m_pHeadPic->setHeadPics({face});
}

void KTRepeatSelSnapedFacePicDialog::setSelectAllVisible(bool visible)
{
    m_pChkSelectAll->setVisible(visible);
}

void KTRepeatSelSnapedFacePicDialog::getSelectedFaces(QList<QJsonObject> &out) const
{
    m_pWidSelPic->getCheckedPicObjs(out);
}

int KTRepeatSelSnapedFacePicDialog::pageCount() const
{
    return (m_records.size() + PicturesPerPage - 1) / PicturesPerPage;
}

bool KTRepeatSelSnapedFacePicDialog::send(const QString &msgType, const QString &msgId, const QJsonObject &data)
{
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(msgType, msgId, data);
    // Each request waits for its own answer.
    if (m_device)
        m_replyWait.start(m_device, m_wait.timeoutMs());
    if (m_sink) {
        m_outstanding = msgId;
        m_sink(envelope);
        return true;
    }
    if (!m_device || !m_device->m_FaceOperate) {
        m_replyWait.cancel();
        return false; // nobody would answer: no wait either
    }
    m_outstanding = msgId;
    FaceOperateObj::sendToDevice(m_device, envelope, pickerRequestIndex);
    return true;
}

void KTRepeatSelSnapedFacePicDialog::OnSearchBtnClick()
{
    // Refused before the results are cleared, so the list stays as it was.
    // With results checked the button adds them for comparison instead,
    // which takes no similarity.
    QList<QJsonObject> picked;
    m_pWidSelPic->getCheckedPicObjs(picked);
    const int lowest = KTRepeatVisitors::LowestSimilarity;
    const int highest = KTRepeatVisitors::HighestSimilarity;
    if (picked.isEmpty() && !EntryRefusal::wholeNumberIn(m_pLineSimilarity->text(), lowest, highest)) {
        const QString refusal = EntryRefusal::outOfRange(LanguageTable::text(796), lowest, highest);
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(refusal, NoticeKind::Failure);
        return;
    }
    m_fetched = 0;
    m_remaining = 0;
    m_records.clear();
    m_compareFaces.clear();
    // A new search: whatever an earlier one still gets back is not ours.
    m_outstanding.clear();
    QList<QJsonObject> checkedResults;
    m_pWidSelPic->getCheckedPicObjs(checkedResults);
    m_pWidSelPic->showSnapedFacePics({});
    m_page = 1;
    m_pLabPage->setText(QStringLiteral("/0"));
    m_pLinePage->setText(QStringLiteral("1"));
    if (checkedResults.isEmpty()) {
        QList<QJsonObject> targets;
        m_pHeadPic->getCheckedPicObjs(targets);
        searchSnapedFaces(targets);
    } else {
        addCompareFaces(checkedResults);
    }
}

void KTRepeatSelSnapedFacePicDialog::searchSnapedFaces(const QList<QJsonObject> &targets)
{
    g_faceMatchedOnly = 1;
    g_faceSnapEngine = 0;
    QList<int> rows;
    m_channels->checkedChannels(rows);
    // A device whose channels the tree does not list: all of its channels.
    if (rows.isEmpty() && m_channels->findChildren<QListWidget *>().value(0)
        && m_channels->findChildren<QListWidget *>().first()->count() == 0 && m_device) {
        for (int channel = 0; channel < m_device->ChannelNum; ++channel)
            rows.append(channel);
    }
    if (rows.isEmpty()) {
        notifyPicker(LanguageTable::text(626), NoticeKind::Failure);
        return;
    }
    QJsonArray channels;
    for (int row : qAsConst(rows))
        channels.append(row);
    QJsonObject data{
        {QStringLiteral("StartTime"), m_pDateStart->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("EndTime"), m_pDateEnd->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("Chn"), channels},
        {QStringLiteral("Similarity"), m_pLineSimilarity->text().toInt()},
        {QStringLiteral("Engine"), 0},
        {QStringLiteral("count"), targets.size()}};
    if (!targets.isEmpty()) {
        QJsonArray ids;
        for (const QJsonObject &target : targets)
            ids.append(QJsonObject{{QStringLiteral("Id"), target.value(QLatin1String("Id"))}});
        data.insert(QStringLiteral("FaceInfo"), ids);
    }
    qCDebug(lcFaceId) << "req obj:" << data.value(QLatin1String("Chn")) << targets.size() << "targets";
    if (send(QStringLiteral("AI_searchSnapedFaces"), searchMsgId, data))
        startWait();
}

void KTRepeatSelSnapedFacePicDialog::addCompareFaces(const QList<QJsonObject> &pictures)
{
    QJsonArray faces;
    for (const QJsonObject &picture : pictures)
        faces.append(QJsonObject{{QStringLiteral("Image1"), picture.value(QLatin1String("FaceImage"))}});
    if (send(QStringLiteral("AI_addCompareFaces"), compareMsgId,
             {{QStringLiteral("WithImage"), 1}, {QStringLiteral("WithFeature"), 0}, {QStringLiteral("FaceInfo"), faces}}))
        startWait();
}

void KTRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick()
{
    const int days = m_pComBoxDaySearch->currentData().toInt();
    const QDateTime start = m_pDateStart->dateTime();
    m_pDateStart->setDateTime(start.addDays(-days));
    m_pDateEnd->setDateTime(start.addSecs(-1));
    OnSearchBtnClick();
}

void KTRepeatSelSnapedFacePicDialog::OnNextDayBtnClick()
{
    const int days = m_pComBoxDaySearch->currentData().toInt();
    const QDateTime end = m_pDateEnd->dateTime();
    m_pDateEnd->setDateTime(end.addDays(days));
    m_pDateStart->setDateTime(end.addSecs(1));
    OnSearchBtnClick();
}

void KTRepeatSelSnapedFacePicDialog::requestSnapedFaces()
{
    const int requested = qMin(m_remaining, int(RecordsPerRequest));
    m_remaining -= requested;
    const QJsonObject data{{QStringLiteral("Engine"), 0},          {QStringLiteral("StartIndex"), m_fetched},
                           {QStringLiteral("Count"), requested},    {QStringLiteral("SimpleInfo"), 0},
                           {QStringLiteral("WithFaceImage"), 1},    {QStringLiteral("WithBodyImage"), 0},
                           {QStringLiteral("WithBackgroud"), 0},    {QStringLiteral("WithFeature"), 0}};
    send(QStringLiteral("AI_getSnapedFaces"), chunkMsgId, data);
}

void KTRepeatSelSnapedFacePicDialog::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    // Only the request this search waits for: another page's reply or one of
    // an earlier search neither ends the wait nor joins the records.
    if (msgId.isEmpty() || msgId != m_outstanding)
        return;
    m_outstanding.clear();
    m_replyWait.finish();
    if (msgId == searchMsgId) {
        m_remaining = data.value(QLatin1String("Count")).toInt();
        qCDebug(lcFaceId) << "total count:" << m_remaining;
        if (m_remaining <= 0) {
            m_remaining = 0;
            stopWaitForDialg();
            notifyPicker(LanguageTable::text(1278), NoticeKind::Failure);
            return;
        }
        m_fetched = 0;
        requestSnapedFaces();
    } else if (msgId == chunkMsgId) {
        const QJsonArray faces = data.value(QLatin1String("SnapedFaceInfo")).toArray();
        const int count = data.value(QLatin1String("Count")).toInt();
        if (count <= 0 || faces.isEmpty()) {
            m_remaining = 0;
            stopWaitForDialg();
            notifyPicker(LanguageTable::text(1278), NoticeKind::Failure);
            return;
        }
        // The next chunk starts where the device's records ended.
        m_fetched += faces.size();
        for (const QJsonValue &face : faces)
            m_records.append(face.toObject());
        if (m_remaining > 0) {
            requestSnapedFaces();
            return;
        }
        stopWaitForDialg();
        m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
        showPage(1);
    } else if (msgId == compareMsgId) {
        for (const QJsonValue &face : data.value(QLatin1String("FaceInfo")).toArray())
            m_compareFaces.append(face.toObject());
        QList<QJsonObject> targets;
        m_pHeadPic->getCheckedPicObjs(targets);
        targets.append(m_compareFaces);
        if (m_selectMode == 1) {
            // One picture joins the strip; an empty list adds none.
            if (targets.size() == 1)
                m_pHeadPic->setSelectableHeadPics({targets.first()});
            else if (targets.size() > 1)
                m_pHeadPic->setSelectableHeadPics({targets.at(1)});
        } else {
            m_pHeadPic->setHeadPics(targets);
        }
        stopWaitForDialg();
        searchSnapedFaces(targets);
    }
}

void KTRepeatSelSnapedFacePicDialog::showPage(int page)
{
    const int pages = pageCount();
    if (pages == 0) {
        m_pWidSelPic->showSnapedFacePics({});
        return;
    }
    page = qBound(1, page, pages);
    m_page = page;
    m_pLinePage->setText(QString::number(page));
    m_pWidSelPic->showSnapedFacePics(m_records.mid((page - 1) * PicturesPerPage, PicturesPerPage));
}

void KTRepeatSelSnapedFacePicDialog::OnPageBtnClick()
{
    const int pages = pageCount();
    // The page box may hold anything the validator lets stand while typing:
    // only pages 1 to the count are shown.
    const int typed = m_pLinePage->text().toInt();
    const int shown = qBound(1, typed, qMax(1, pages));
    int page = shown;
    if (sender() == m_pBtnFirst) {
        page = 1;
    } else if (sender() == m_pBtnLast) {
        page = qMax(1, pages);
    } else if (sender() == m_pBtnPrev) {
        if (shown <= 1)
            return;
        page = shown - 1;
    } else if (sender() == m_pBtnNext) {
        if (shown >= pages)
            return;
        page = shown + 1;
    }
    if (pages == 0) {
        m_pLinePage->setText(QStringLiteral("1"));
        return;
    }
    showPage(page);
}

void KTRepeatSelSnapedFacePicDialog::OnDeleteBtnClick()
{
    m_pHeadPic->delSelPic();
    updateSelectAll();
}

void KTRepeatSelSnapedFacePicDialog::OnPicClickReq(QVariant id)
{
    for (const QJsonObject &record : qAsConst(m_records)) {
        if (record.value(QLatin1String("UUId")).toVariant() != id)
            continue;
        if (m_selectMode == 1) {
            m_pWidSelPic->setAllChecked(false);
            m_pWidSelPic->checkByRecord(record);
        } else {
            m_pWidSelPic->toggleCheckById(id);
        }
        updateSelectAll();
        return;
    }
    m_pHeadPic->toggleCheckById(id);
    updateSelectAll();
}

void KTRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus(int state)
{
    Q_UNUSED(state)
    updateSelectAll();
}

void KTRepeatSelSnapedFacePicDialog::updateSelectAll()
{
    QList<QJsonObject> checked;
    m_pWidSelPic->getCheckedPicObjs(checked);
    const int tiles = m_pWidSelPic->tiles().size();
    m_pChkSelectAll->setCheckState(checked.isEmpty() ? Qt::Unchecked
                                   : checked.size() == tiles ? Qt::Checked
                                                             : Qt::PartiallyChecked);
    QList<QJsonObject> targets;
    m_pHeadPic->getCheckedPicObjs(targets);
    const int heads = m_pHeadPic->faceTiles().size();
    m_pChkSelectAllHeadPic->setCheckState(targets.isEmpty() ? Qt::Unchecked
                                          : targets.size() == heads ? Qt::Checked
                                                                    : Qt::PartiallyChecked);
}

void KTRepeatSelSnapedFacePicDialog::accept()
{
    QList<QJsonObject> checked;
    m_pWidSelPic->getCheckedPicObjs(checked);
    if (checked.isEmpty())
        return;
    if (m_selectMode == 1 && checked.size() > 1) {
        notifyPicker(LanguageTable::text(1694), NoticeKind::Failure);
        return;
    }
    emit doneRequest(ResultAccepted, nullptr);
}

void KTRepeatSelSnapedFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int page = m_pLinePage->text().toInt();
        if (page < 1 || page > pageCount()) {
            notifyPicker(LanguageTable::text(195), NoticeKind::Failure);
            return;
        }
        showPage(page);
    }
    event->ignore();
}

void KTRepeatSelSnapedFacePicDialog::On_Req_Failed_Slot()
{
    // The hub names no request: only a dialog that waits for one stops.
    if (m_outstanding.isEmpty())
        return;
    m_outstanding.clear();
    stopWaitForDialg();
}

void KTRepeatSelSnapedFacePicDialog::startWait()
{
    m_wait.start();
}

void KTRepeatSelSnapedFacePicDialog::stopWaitForDialg()
{
    m_replyWait.cancel();
    m_wait.stop();
}

void KTRepeatSelSnapedFacePicDialog::replyWaitFailed(DeviceFailure failure)
{
    const bool waited = !m_outstanding.isEmpty();
    // What the device still sends finds nothing outstanding.
    m_outstanding.clear();
    stopWaitForDialg();
    if (waited)
        notifyPicker(deviceFailureText(failure, LanguageTable::text(2048)), NoticeKind::Failure);
}
