#include "faceID/ktrepeatselsnapedfacepicdialog.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "faceID/faceidlogging.h"
#include "faceID/faceoperateobj.h"
#include "faceID/ktpicselwidget.h"
#include "faceID/ktsearchpicwidget.h"
#include "widgets/ktdatetimeedit.h"
#include "widgets/model_msghelper.h"
#include "widgets/sstoolbutton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QLatin1String searchMsgId("RepeatDialog_SearchSnapedFaces_Zelvo");
const QLatin1String chunkMsgId("RepeatDialog_GetSnapedFaces_Zelvo");
// The device hands replies of this index to its face hub.
const int pickerRequestIndex = 100;

void notifyPicker(const QString &text)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text);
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
    m_pBtnSearch = new QPushButton(LanguageTable::text(486), this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(28);
    m_pBtnSearch->setMaximumWidth(100);
    m_pBtnSearch->setAutoDefault(false);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_pDateStart, 0, 1);
    grid->addWidget(endLabel, 0, 2);
    grid->addWidget(m_pDateEnd, 0, 3);
    grid->addWidget(m_pBtnSearch, 0, 7);

    m_pHeadPic = new ktPicSelwidget(this);
    m_pHeadPic->setMaximumHeight(245);
    grid->addWidget(m_pHeadPic, 1, 0, 4, 7);
    m_pChkSelectAllHeadPic = new QCheckBox(LanguageTable::text(230), this);
    m_pChkSelectAllHeadPic->setObjectName(QStringLiteral("m_pChkSelectAllHeadPic"));
    m_pChkSelectAllHeadPic->setChecked(true);
    grid->addWidget(m_pChkSelectAllHeadPic, 1, 7);
    auto *similarityRow = new QHBoxLayout;
    auto *similarityLabel = new QLabel(LanguageTable::text(796), this);
    similarityLabel->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLineSimilarity = new QLineEdit(QStringLiteral("70"), this);
    m_pLineSimilarity->setObjectName(QStringLiteral("m_pLineSimilarity"));
    m_pLineSimilarity->setMaximumWidth(100);
    m_pLineSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^100|([0-9]{2})$")), m_pLineSimilarity));
    similarityRow->addWidget(similarityLabel);
    similarityRow->addWidget(m_pLineSimilarity);
    similarityRow->addWidget(new QLabel(QStringLiteral("%"), this));
    grid->addLayout(similarityRow, 2, 7);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 7);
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

void KTRepeatSelSnapedFacePicDialog::send(const QString &msgType, const QString &msgId, const QJsonObject &data)
{
    FaceOperateObj::sendToDevice(m_device, FaceOperateObj::makeEnvelope(msgType, msgId, data), pickerRequestIndex);
}

void KTRepeatSelSnapedFacePicDialog::OnSearchBtnClick()
{
    m_fetched = 0;
    m_remaining = 0;
    m_records.clear();
    m_pWidSelPic->showSnapedFacePics({});
    m_pLabPage->setText(QStringLiteral("/0"));
    m_pLinePage->setText(QStringLiteral("1"));
    if (!m_device)
        return;

    QList<QJsonObject> targets;
    m_pHeadPic->getCheckedPicObjs(targets);
    QJsonArray channels;
    for (int channel = 0; channel < m_device->ChannelNum; ++channel)
        channels.append(channel);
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
    send(QStringLiteral("AI_searchSnapedFaces"), searchMsgId, data);
    startWait();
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
    if (msgId == searchMsgId) {
        m_remaining = data.value(QLatin1String("Count")).toInt();
        qCDebug(lcFaceId) << "snapshot picker search:" << m_remaining << "matches";
        if (m_remaining == 0) {
            stopWaitForDialg();
            notifyPicker(LanguageTable::text(1278));
            return;
        }
        m_fetched = 0;
        requestSnapedFaces();
    } else if (msgId == chunkMsgId) {
        const QJsonArray faces = data.value(QLatin1String("SnapedFaceInfo")).toArray();
        const int count = data.value(QLatin1String("Count")).toInt();
        if (count == 0 || faces.isEmpty()) {
            // A short store ends the search with what has come so far.
            m_remaining = 0;
            if (m_records.isEmpty()) {
                stopWaitForDialg();
                notifyPicker(LanguageTable::text(1278));
                return;
            }
        } else {
            m_fetched += faces.size();
            for (const QJsonValue &face : faces)
                m_records.append(face.toObject());
        }
        if (m_remaining > 0) {
            requestSnapedFaces();
            return;
        }
        stopWaitForDialg();
        m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
        showPage(1);
    }
}

void KTRepeatSelSnapedFacePicDialog::showPage(int page)
{
    const int pages = pageCount();
    page = qBound(1, page, qMax(1, pages));
    m_page = page;
    m_pLinePage->setText(QString::number(page));
    m_pWidSelPic->showSnapedFacePics(m_records.mid((page - 1) * PicturesPerPage, PicturesPerPage));
}

void KTRepeatSelSnapedFacePicDialog::OnPageBtnClick()
{
    const int pages = pageCount();
    if (pages == 0)
        return;
    // The page box may hold anything the validator lets stand while typing.
    const int shown = qBound(1, m_pLinePage->text().toInt(), pages);
    int page = shown;
    if (sender() == m_pBtnFirst)
        page = 1;
    else if (sender() == m_pBtnLast)
        page = pages;
    else if (sender() == m_pBtnPrev)
        page = shown - 1;
    else if (sender() == m_pBtnNext)
        page = shown + 1;
    if (page < 1 || page > pages || page == m_page)
        return;
    showPage(page);
}

void KTRepeatSelSnapedFacePicDialog::OnPicClickReq(QVariant id)
{
    if (m_selectMode == 1) {
        m_pWidSelPic->setAllChecked(false);
        m_pWidSelPic->toggleCheckById(id);
        return;
    }
    m_pWidSelPic->toggleCheckById(id);
}

void KTRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus(int state)
{
    Q_UNUSED(state)
    QList<QJsonObject> checked;
    m_pWidSelPic->getCheckedPicObjs(checked);
    m_pChkSelectAll->setChecked(!m_pWidSelPic->tiles().isEmpty() && checked.size() == m_pWidSelPic->tiles().size());
}

void KTRepeatSelSnapedFacePicDialog::accept()
{
    QList<QJsonObject> checked;
    m_pWidSelPic->getCheckedPicObjs(checked);
    if (m_selectMode == 1 && checked.size() > 1) {
        notifyPicker(LanguageTable::text(1694));
        return;
    }
    emit doneRequest(ResultAccepted, nullptr);
}

void KTRepeatSelSnapedFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pLinePage->hasFocus()) {
        const int page = m_pLinePage->text().toInt();
        if (page < 1 || page > pageCount()) {
            notifyPicker(LanguageTable::text(195));
            return;
        }
        showPage(page);
        return;
    }
    Widget_DialogBase::keyPressEvent(event);
}

void KTRepeatSelSnapedFacePicDialog::On_Req_Failed_Slot()
{
    stopWaitForDialg();
}

void KTRepeatSelSnapedFacePicDialog::startWait()
{
    m_wait.start();
}

void KTRepeatSelSnapedFacePicDialog::stopWaitForDialg()
{
    m_wait.stop();
}
