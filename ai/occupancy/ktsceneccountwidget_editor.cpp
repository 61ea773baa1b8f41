// The scene cross-count editor: its form, the device's cross-count set-up
// read and written through the session, the channel's live video under the
// rule, and the mouse editing and painting shared with the AI set-up page.
#include "ai/occupancy/ktsceneccountwidget.h"

#include "ai/ailivestream.h"
#include "ai/faceidlogging.h"
#include "ai/occupancy/crosscountdata.h"
#include "ai/occupancy/crosscountpainter.h"
#include "ai/occupancy/ktsceneccountwidget_form.h"
#include "ai/rules/aisetuppage.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/outsidepicture.h"
#include "services/ktequipmentmodel.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QTime>
#include <QTimeEdit>

#include <chrono>

namespace {

// These numbers go out with each post and come back in HttpRespSlot(), which tells the replies
// apart by them. It tests them as one range from Range to Set, so they must stay consecutive and
// in this order.
constexpr int SceneCCountRange = 75;
constexpr int SceneCCountGet = 76;
constexpr int SceneCCountSet = 77;
constexpr int SceneCCountTimeoutSeconds = 20;
constexpr qint64 SceneCCountFrameIntervalMs = 200;
// A frame larger than this is no picture the editor could show.
constexpr int SceneCCountFrameMaxBytes = 16 * 1024 * 1024;
constexpr int SceneCCountWidth = 1300;
constexpr int SceneCCountHeight = 700;

// The page becomes the parent and so the owner of the new widget; nothing in this class deletes
// the controls itself.
template<typename T> T *sceneCCountChild(QWidget *page, const char *name)
{
    auto *widget = new T(page);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QComboBox *sceneCCountCombo(QWidget *page, const char *name)
{
    auto *combo = sceneCCountChild<QComboBox>(page, name);
    combo->setMinimumWidth(120);
    return combo;
}

QTimeEdit *sceneCCountTimeEdit(QWidget *page, const char *name)
{
    auto *edit = sceneCCountChild<QTimeEdit>(page, name);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setMinimumWidth(120);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return edit;
}

// The index of the last entry equal to wanted, 0 when none is.
int sceneCCountLastIndexOf(const QStringList &entries, const QString &wanted)
{
    const int found = entries.lastIndexOf(wanted);
    return found < 0 ? 0 : found;
}

// The AI functions a refused Set names as running where cross counting
// cannot, by the UI text each is shown with.
struct SceneCCountExclusion
{
    const char *token;
    int textId;
};
// buildSetFailureText() looks each name up here; one that is not listed is shown as the device
// sent it.
const SceneCCountExclusion sceneCCountExclusions[] = {{"PD&VD", 1563}, {"PID", 1567}, {"LCD", 1566}, {"CC", 1583}};

} // namespace

// Only the Range request goes out from here. Its reply sends the Get, and the Get reply fills the
// form and opens the stream. The signals are connected before the request, so that its reply finds
// the slot in place.
ktSceneCCountWidget::ktSceneCCountWidget(DeviceIteminfo *device, int channel, QWidget *parent)
    : QWidget(parent)
    , form(std::make_unique<Ui_ktSceneCCountWidget>())
    , channelIndex(channel)
    , session(device)
{
    // The controls must exist before initTexts() writes into them and before the connections below
    // take their addresses.
    buildForm();
    initTexts();
    // A null session is allowed: the requests then return false and the controls stay disabled, as
    // initTexts() left them.
    if (DeviceIteminfo *dev = session.data()) {
        connect(dev, &DeviceIteminfo::sendHttpObjSigSceneCountWidget, this, &ktSceneCCountWidget::HttpRespSlot);
        // A session object that goes takes its device with it.
        connect(dev, &QObject::destroyed, this, &ktSceneCCountWidget::deviceGone);
    }
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        connect(equipment, &KTEquipmentModel::delDevForZelvoOpReq, this, &ktSceneCCountWidget::stopStream);
    Ui_ktSceneCCountWidget &f = *form;
    // textActivated comes from the operator's choice and not from setCurrentText() or clear(), so
    // fillForm() can refill this combo without ruleTypeChange() writing into the record.
    connect(f.m_CombCCruleType, &QComboBox::textActivated, this, &ktSceneCCountWidget::ruleTypeChange);
    // Removing needs a rule that is selected on the picture. It changes the record in valueMap;
    // the device learns of it with the next save.
    connect(f.m_BtnCCRemove, &QPushButton::clicked, this, [this] {
        if (!m_engine.ruleSelected)
            return;
        clearRuleGeometry();
        update();
    });
    connect(f.m_BtnCCsave, &QPushButton::clicked, this, &ktSceneCCountWidget::save);
    sendRequest(SceneCCountRange);
}

ktSceneCCountWidget::~ktSceneCCountWidget()
{
    // The stream first: its closing waits for a frame being delivered, and
    // after it no frame reaches this editor.
    closeStream();
    // QObject would cut these connections in its own destructor, which runs after the members of
    // this class are gone. Cutting them here keeps a late signal of the session from reaching
    // them.
    if (DeviceIteminfo *dev = session.data())
        disconnect(dev, nullptr, this, nullptr);
}

// The form stands in column 0 of the outer grid, and the free width to its right is left for the
// picture, which paintEvent() draws straight onto the widget. The picture's left edge is measured
// from m_CombCCtype, so moving that combo moves the picture as well.
void ktSceneCCountWidget::buildForm()
{
    Ui_ktSceneCCountWidget &f = *form;
    setObjectName(QStringLiteral("ktSceneCCountWidget"));
    setFixedSize(SceneCCountWidth, SceneCCountHeight);
    QFont font = this->font();
    font.setPointSize(9);
    setFont(font);

    f.gridLayout = new QGridLayout(this);
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->addItem(new QSpacerItem(20, 70, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);

    f.formGrid = new QGridLayout;
    f.formGrid->setObjectName(QStringLiteral("gridLayout_form"));
    f.formGrid->setContentsMargins(5, 0, 0, 0);
    auto row = [&f](int at, QLabel *label, QWidget *field) {
        f.formGrid->addWidget(label, at, 0);
        f.formGrid->addWidget(field, at, 1);
    };

    f.m_LabCCenable = sceneCCountChild<QLabel>(this, "m_LabCCenable");
    f.formGrid->addWidget(f.m_LabCCenable, 0, 0);
    auto *switchRow = new QHBoxLayout;
    switchRow->setObjectName(QStringLiteral("horizontalLayout_switch"));
    switchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.m_BtnCCenable = sceneCCountChild<KTAlarmConfigBtn>(this, "m_BtnCCenable");
    switchRow->addWidget(f.m_BtnCCenable);
    switchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.formGrid->addLayout(switchRow, 0, 1);

    f.m_LabCCtype = sceneCCountChild<QLabel>(this, "m_LabCCtype");
    f.m_CombCCtype = sceneCCountCombo(this, "m_CombCCtype");
    row(1, f.m_LabCCtype, f.m_CombCCtype);
    f.m_LabCCsensitivity = sceneCCountChild<QLabel>(this, "m_LabCCsensitivity");
    f.m_CombCCsensitivity = sceneCCountCombo(this, "m_CombCCsensitivity");
    row(2, f.m_LabCCsensitivity, f.m_CombCCsensitivity);
    f.m_LabCCruleType = sceneCCountChild<QLabel>(this, "m_LabCCruleType");
    f.m_CombCCruleType = sceneCCountCombo(this, "m_CombCCruleType");
    row(3, f.m_LabCCruleType, f.m_CombCCruleType);
    f.m_LabCCstartTime = sceneCCountChild<QLabel>(this, "m_LabCCstartTime");
    f.m_TimeCCstartTime = sceneCCountTimeEdit(this, "m_TimeCCstartTime");
    f.m_TimeCCstartTime->setMinimumTime(QTime(0, 0, 0));
    row(4, f.m_LabCCstartTime, f.m_TimeCCstartTime);
    f.m_LabCCendTime = sceneCCountChild<QLabel>(this, "m_LabCCendTime");
    f.m_TimeCCendTime = sceneCCountTimeEdit(this, "m_TimeCCendTime");
    row(5, f.m_LabCCendTime, f.m_TimeCCendTime);
    f.m_LabCCdynamic = sceneCCountChild<QLabel>(this, "m_LabCCdynamic");
    f.m_CombCCdynamic = sceneCCountCombo(this, "m_CombCCdynamic");
    row(6, f.m_LabCCdynamic, f.m_CombCCdynamic);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_buttons"));
    buttonRow->setSpacing(10);
    f.m_BtnCCRemove = sceneCCountChild<QPushButton>(this, "m_BtnCCRemove");
    f.m_BtnCCsave = sceneCCountChild<QPushButton>(this, "m_BtnCCsave");
    for (QPushButton *button : {f.m_BtnCCRemove, f.m_BtnCCsave}) {
        button->setMinimumSize(85, 25);
        buttonRow->addWidget(button);
    }
    f.formGrid->addLayout(buttonRow, 8, 0, 1, 2);
    f.gridLayout->addLayout(f.formGrid, 1, 0);
    f.gridLayout->addItem(new QSpacerItem(761, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);

    f.m_labHint = sceneCCountChild<QLabel>(this, "m_labHint");
    f.m_labHint->setAlignment(Qt::AlignCenter);
    f.gridLayout->addWidget(f.m_labHint, 3, 0);
    f.gridLayout->addItem(new QSpacerItem(20, 239, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
}

void ktSceneCCountWidget::initTexts()
{
    Ui_ktSceneCCountWidget &f = *form;
    f.m_LabCCenable->setText(LanguageTable::text(75));
    f.m_LabCCtype->setText(LanguageTable::text(1629));
    f.m_LabCCsensitivity->setText(LanguageTable::text(1625));
    f.m_LabCCruleType->setText(LanguageTable::text(1610));
    f.m_LabCCstartTime->setText(LanguageTable::text(267));
    f.m_LabCCendTime->setText(LanguageTable::text(77));
    f.m_LabCCdynamic->setText(LanguageTable::text(1594));
    // Off at index 0, on at 1: the form reads the index back.
    f.m_CombCCdynamic->addItem(LanguageTable::text(70));
    f.m_CombCCdynamic->addItem(LanguageTable::text(75));
    f.m_BtnCCRemove->setText(LanguageTable::text(1047));
    f.m_BtnCCsave->setText(LanguageTable::text(224));
    // This replaces the names given in buildForm(): both buttons now answer to one name, and a
    // search by the former names finds neither.
    f.m_BtnCCRemove->setObjectName(QStringLiteral("tablebtn"));
    f.m_BtnCCsave->setObjectName(QStringLiteral("tablebtn"));
    f.m_labHint->setStyleSheet(QStringLiteral("QLabel{font-size:15px;}"));
    f.m_labHint->setWordWrap(true);
    f.m_labHint->hide();
    // The controls stay disabled until fillForm() has put the device's values into them, so no
    // edit can be made on an empty form.
    setControlsEnabled(false);
}

QString ktSceneCCountWidget::channelKey() const
{
    // Index 0 gives "CH1". The same key looks up both rangeMap and valueMap.
    return QStringLiteral("CH%1").arg(channelIndex + 1);
}

void ktSceneCCountWidget::setNoticeSink(std::function<void(const QString &)> sink)
{
    m_noticeSink = std::move(sink);
}

// A sink takes the place of the toast altogether, and it gets the text without its kind.
void ktSceneCCountWidget::notice(const QString &text, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// ---------------------------------------------------------------- requests

bool ktSceneCCountWidget::sendRequest(int index)
{
    DeviceIteminfo *dev = session.data();
    // The pointer test alone is not enough: after stopStream() the device counts as gone while its
    // session object may still exist. The flag covers that case, the QPointer the destroyed
    // session.
    if (m_deviceGone || dev == nullptr || dev->m_httpObj == nullptr)
        return false;
    QString path;
    QJsonObject body;
    switch (index) {
    case SceneCCountRange:
        path = QStringLiteral("/API/AI/Setup/CrossCount/Range");
        body = AiSetupPage::requestBody();
        break;
    case SceneCCountGet:
        path = QStringLiteral("/API/AI/Setup/CrossCount/Get");
        body = AiSetupPage::requestBody();
        break;
    case SceneCCountSet:
        path = QStringLiteral("/API/AI/Setup/CrossCount/Set");
        // The body comes from valueMap and not from the controls, so storeForm() has to run first,
        // as save() sees to.
        body = buildSetBody();
        break;
    default:
        return false;
    }
    qCDebug(lcFaceId) << "scene cross count request" << index << "device" << dev->ID;
    dev->m_httpObj->postJson(path, body, index, SceneCCountTimeoutSeconds, -1);
    return true;
}

void ktSceneCCountWidget::HttpRespSlot(int index, QJsonObject obj, int res)
{
    if (m_deviceGone || index < SceneCCountRange || index > SceneCCountSet)
        return;
    if (res != 0 || obj.isEmpty()) {
        // A failed Range or Get leaves nothing to edit, so the hint takes the place of the
        // controls. After a failed Set the form stays as it is, and the operator can save again.
        if (index != SceneCCountSet) {
            hideAllControls();
            form->m_labHint->setText(LanguageTable::text(AiSetupPage::FailureHintText));
            form->m_labHint->show();
            update();
        }
        notice(LanguageTable::text(AiSetupPage::FailureHintText), NoticeKind::Failure);
        return;
    }
    if (index == SceneCCountRange) {
        parseRangeReply(obj);
        // The Get waits for the Range reply because fillForm() needs both: it walks the names of
        // the range and looks up the value for each.
        sendRequest(SceneCCountGet);
    } else if (index == SceneCCountGet) {
        parseGetReply(obj);
        fillForm();
        openStream();
    } else if (obj.value(QLatin1String("result")).toString() == QLatin1String("success")) {
        notice(LanguageTable::text(225), NoticeKind::Success);
    } else {
        const QString text = buildSetFailureText(obj);
        if (!text.isEmpty())
            notice(text, NoticeKind::Failure);
    }
}

void ktSceneCCountWidget::parseRangeReply(const QJsonObject &reply)
{
    rangeMap = CrossCountData::readRange(reply);
}

void ktSceneCCountWidget::parseGetReply(const QJsonObject &reply)
{
    // The new map replaces the old one whole, along with edits held in it, and pointers got from
    // currentRecord() before are no longer valid.
    valueMap = CrossCountData::readGet(reply);
}

// The fields of the form are in valueMap only after storeForm(). The rule needs no such step,
// since ruleTypeChange() and clearRuleGeometry() write into the record directly.
QJsonObject ktSceneCCountWidget::buildSetBody() const
{
    QJsonObject channelInfo;
    for (auto channel = valueMap.begin(); channel != valueMap.end(); ++channel)
        channelInfo.insert(channel.key(), CrossCountData::channelObject(channel.value()));
    return AiSetupPage::setEnvelope(channelInfo);
}

// Only the first entry of the error list is read. No entries give an empty text, which the caller
// does not show; a first entry that is empty or no object gives text 1171. Otherwise the names
// follow text 1645, joined by commas: ["PID", "X"] becomes text 1645, then text 1567, then ",X".
QString ktSceneCCountWidget::buildSetFailureText(const QJsonObject &reply)
{
    const QJsonArray errors = reply.value(QLatin1String("ch_error_code")).toArray();
    if (errors.isEmpty())
        return QString();
    const QJsonObject first = errors.first().toObject();
    if (first.isEmpty())
        return LanguageTable::text(1171);
    QStringList names;
    for (const QJsonValue &value : first.value(QLatin1String("mutual_array")).toArray()) {
        QString name = value.toString();
        for (const SceneCCountExclusion &exclusion : sceneCCountExclusions) {
            if (name == QLatin1String(exclusion.token)) {
                name = LanguageTable::text(exclusion.textId);
                break;
            }
        }
        names << name;
    }
    return LanguageTable::text(1645) + names.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- form

void ktSceneCCountWidget::fillForm()
{
    Ui_ktSceneCCountWidget &f = *form;
    const QString key = channelKey();
    // A channel the Range reply does not name has no settings to offer, so the hint is shown and
    // the controls go.
    if (!rangeMap.contains(key)) {
        hideAllControls();
        f.m_labHint->setText(LanguageTable::text(AiSetupPage::EmptyHintText));
        f.m_labHint->show();
        update();
        return;
    }
    const RangeRecord range = rangeMap.value(key);
    const QVariantMap values = valueMap.value(key);
    // The range decides which fields are filled, the record what they show. A name without a
    // stored value gives an invalid QVariant, which reads as false or as empty text: the switch
    // goes off, and type and sensitivity normally fall to their first entry.
    for (auto item = range.begin(); item != range.end(); ++item) {
        const QString &name = item.key();
        const QJsonObject &description = item.value();
        const QVariant value = values.value(name);
        if (name == QLatin1String("switch")) {
            f.m_BtnCCenable->setStatus(value.toBool());
        } else if (name == QLatin1String("iva_lines")) {
            f.m_CombCCdynamic->setCurrentIndex(value.toBool() ? 1 : 0);
        } else if (name == QLatin1String("type")) {
            // The tokens are the device's words, the combo holds the texts shown for them. Both
            // lists grow in step, so the index found in one is right for the other.
            QStringList tokens;
            f.m_CombCCtype->clear();
            for (const QJsonValue &entry : description.value(QLatin1String("items")).toArray()) {
                tokens << entry.toString();
                f.m_CombCCtype->addItem(CrossCountData::typeText(tokens.last()));
            }
            f.m_CombCCtype->setCurrentIndex(sceneCCountLastIndexOf(tokens, value.toString()));
        } else if (name == QLatin1String("sensitivity")) {
            // The levels are compared as text: an item 2 becomes "2", and a stored 2 matches it
            // whether it is held as a number or as a string.
            QStringList levels;
            for (const QJsonValue &entry : description.value(QLatin1String("items")).toArray())
                levels << QString::number(entry.toInt());
            f.m_CombCCsensitivity->clear();
            f.m_CombCCsensitivity->addItems(levels);
            f.m_CombCCsensitivity->setCurrentIndex(sceneCCountLastIndexOf(levels, value.toString()));
        } else if (name == QLatin1String("rule_info")) {
            const QJsonObject rule = value.toJsonObject();
            m_engine.loadCorners(CrossCountRule::of(rule));
            f.m_CombCCruleType->clear();
            for (const QJsonValue &entry :
                 AiSetupPage::member(description, {"rule_type"}).value(QLatin1String("items")).toArray())
                f.m_CombCCruleType->addItem(entry.toString());
            // The combo is not editable, so setCurrentText() can only pick an entry that exists.
            // An unlisted rule type leaves the first entry showing while the record keeps the
            // device's own word.
            f.m_CombCCruleType->setCurrentText(rule.value(QLatin1String("rule_type")).toString());
        } else if (name == QLatin1String("start_time")) {
            // A text that does not parse gives an invalid QTime, which the edit ignores, keeping
            // the time it showed before.
            f.m_TimeCCstartTime->setTime(QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss")));
        } else if (name == QLatin1String("end_time")) {
            f.m_TimeCCendTime->setTime(QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss")));
        }
    }
    setControlsEnabled(true);
    update();
}

bool ktSceneCCountWidget::storeForm()
{
    const Ui_ktSceneCCountWidget &f = *form;
    const auto found = valueMap.find(channelKey());
    // Having no record is not a refusal: save() goes on and sends the channels there are.
    if (found == valueMap.end())
        return true;
    // Equal times pass, a start later than the end does not: 08:00:00 to 08:00:00 is stored,
    // 22:00:00 to 06:00:00 is refused, so a window cannot run over midnight. The test comes before
    // the first write, which leaves the record whole on refusal.
    if (f.m_TimeCCstartTime->time() > f.m_TimeCCendTime->time()) {
        notice(LanguageTable::text(484), NoticeKind::Failure);
        return false;
    }
    QVariantMap &record = found.value();
    // Walking the record's own names means that this loop adds no key the device did not send. The
    // name rule_info is passed over, since the rule is kept up to date as it is edited. For the
    // type, typeToken() turns the shown text back into the device's word, the reverse of
    // typeText() in fillForm().
    for (auto item = record.begin(); item != record.end(); ++item) {
        const QString &name = item.key();
        if (name == QLatin1String("type"))
            item.value() = CrossCountData::typeToken(f.m_CombCCtype->currentText());
        else if (name == QLatin1String("sensitivity"))
            item.value() = f.m_CombCCsensitivity->currentText();
        else if (name == QLatin1String("switch"))
            item.value() = f.m_BtnCCenable->getStatus();
        else if (name == QLatin1String("iva_lines"))
            item.value() = f.m_CombCCdynamic->currentIndex() != 0;
        else if (name == QLatin1String("start_time"))
            item.value() = f.m_TimeCCstartTime->time().toString(QStringLiteral("HH:mm:ss"));
        else if (name == QLatin1String("end_time"))
            item.value() = f.m_TimeCCendTime->time().toString(QStringLiteral("HH:mm:ss"));
    }
    return true;
}

void ktSceneCCountWidget::save()
{
    // A refused time window is not the operator's edit: nothing goes to the
    // device, which would report the values stored before as saved.
    if (m_deviceGone || !storeForm())
        return;
    sendRequest(SceneCCountSet);
}

// The rule has two sides, the geometry in the record and the selection in the engine, and both
// must be reset together. It neither repaints nor sends: the callers follow with update(), and the
// device hears of it at the next save.
void ktSceneCCountWidget::clearRuleGeometry()
{
    if (QVariantMap *record = currentRecord())
        CrossCountEngine::writeBack(*record, CrossCountRule());
    m_engine.resetSelection();
}

// The hint label is not among these, because the callers show it next. Nothing in this class shows
// the controls again afterwards.
void ktSceneCCountWidget::hideAllControls()
{
    const Ui_ktSceneCCountWidget &f = *form;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             f.m_LabCCenable, f.m_BtnCCenable, f.m_LabCCtype, f.m_CombCCtype, f.m_LabCCsensitivity,
             f.m_CombCCsensitivity, f.m_LabCCruleType, f.m_CombCCruleType, f.m_LabCCstartTime, f.m_TimeCCstartTime,
             f.m_LabCCendTime, f.m_TimeCCendTime, f.m_LabCCdynamic, f.m_CombCCdynamic, f.m_BtnCCRemove,
             f.m_BtnCCsave})
        widget->hide();
}

void ktSceneCCountWidget::setControlsEnabled(bool enabled)
{
    const Ui_ktSceneCCountWidget &f = *form;
    // The switch is handled through its own setBtnEnabled() and is therefore missing from the list
    // below.
    f.m_BtnCCenable->setBtnEnabled(enabled);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             f.m_CombCCtype, f.m_CombCCsensitivity, f.m_CombCCruleType, f.m_TimeCCstartTime, f.m_TimeCCendTime,
             f.m_CombCCdynamic, f.m_BtnCCRemove, f.m_BtnCCsave})
        widget->setEnabled(enabled);
}

void ktSceneCCountWidget::ruleTypeChange(const QString &curType)
{
    if (QVariantMap *record = currentRecord()) {
        QJsonObject rule = CrossCountEngine::ruleOf(*record);
        rule.insert(QStringLiteral("rule_type"), curType);
        // ruleOf() hands out an object of its own, so the changed rule has to be put back into the
        // record. The other members of the rule stay as they were.
        record->insert(QStringLiteral("rule_info"), QVariant(rule));
    }
    update();
}

// The pointer leads into valueMap and holds only until that map is replaced, so the callers fetch
// it anew for each event. It is null while the channel has no record, as before the Get reply.
QVariantMap *ktSceneCCountWidget::currentRecord()
{
    const auto record = valueMap.find(channelKey());
    return record == valueMap.end() ? nullptr : &record.value();
}

// A channel without a range gives an empty description here, not an error, since QMap::value()
// falls back to a default. Before the first paint the picture's size is empty too.
CrossCountFrame ktSceneCCountWidget::currentFrame() const
{
    return CrossCountFrame::of(rangeMap.value(channelKey()).value(QStringLiteral("rule_info")), picture.size());
}

// ---------------------------------------------------------------- device

void ktSceneCCountWidget::stopStream(qulonglong id)
{
    DeviceIteminfo *dev = session.data();
    // The equipment model's signal may name some other device, so the editor ends only when the id
    // is that of its own session.
    if (dev != nullptr && dev->ID == id)
        deviceGone();
}

// Reached from stopStream() and from the session's destroyed() signal, and both may come for one
// device; the flag makes the second call do nothing. It is set before the stream is closed, so
// that from then on requests and replies are turned away. The dialog's reject() is queued and runs
// once control is back in the event loop.
void ktSceneCCountWidget::deviceGone()
{
    if (m_deviceGone)
        return;
    m_deviceGone = true;
    closeStream();
    // On the way from destroyed() the QPointer already reads null and Qt drops the connections
    // itself. This serves the session object that lives on after its device was removed.
    if (DeviceIteminfo *dev = session.data())
        disconnect(dev, nullptr, this, nullptr);
    // The dialog the editor stands in ends: what it shows belongs to a
    // device that is no more.
    if (auto *dialog = qobject_cast<QDialog *>(window()); dialog != nullptr && dialog != static_cast<QWidget *>(this))
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- live video

void ktSceneCCountWidget::setFrameClock(std::function<qint64()> clock)
{
    m_frameClock = std::move(clock);
}

qint64 ktSceneCCountWidget::frameNow() const
{
    if (m_frameClock)
        return m_frameClock();
    // The steady clock does not jump when the system time is changed, so the distance between
    // frames stays right.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ktSceneCCountWidget::openStream()
{
    // A stream still open is closed first; its handle would otherwise be overwritten and could not
    // be closed any more.
    if (m_streamHandle != nullptr)
        closeStream();
    DeviceIteminfo *dev = m_deviceGone ? nullptr : session.data();
    bool main = false;
    const std::string optionText = AiLiveStream::options(dev, channelIndex, &main);
    // An empty option text means that there is no stream to open. dev is used below without a
    // further test, so this return has to cover the null device too.
    if (optionText.empty())
        return;
    devBase *connection = dev->m_conn;

    StreamOpenRequest request;
    request.receiver = this;
    // frameCallback() casts this pointer straight back to ktSceneCCountWidget, so it must be the
    // editor itself.
    request.user = this;
    // The request only borrows the characters, so optionText has to stay alive until openPreview()
    // has returned.
    request.options = optionText.c_str();
    request.frameCallback = &ktSceneCCountWidget::frameCallback;
    // Before the stream starts: its first frame may come before openPreview
    // returns.
    m_lastFrameTime.store(frameNow());
    m_streamHandle = connection->openPreview(&request);
    if (m_streamHandle != nullptr)
        m_streamSession = dev;
    qCDebug(lcFaceId) << "scene cross count video: channel" << channelIndex << (main ? "main" : "sub")
                      << (m_streamHandle != nullptr ? "open" : "refused");
}

void ktSceneCCountWidget::closeStream()
{
    // Calling this twice is harmless: the destructor may follow deviceGone(), and the second call
    // finds no handle.
    if (m_streamHandle == nullptr)
        return;
    // Through the session that opened it; a device object that went with its
    // session took the stream with it.
    DeviceIteminfo *dev = m_streamSession.data();
    if (dev != nullptr && dev->m_conn != nullptr)
        dev->m_conn->closePreview(m_streamHandle);
    // Forgotten even when the session is gone and nothing could be closed, so that a stale handle
    // is not used later.
    m_streamHandle = nullptr;
    m_streamSession = nullptr;
    qCDebug(lcFaceId) << "close video";
}

void ktSceneCCountWidget::frameCallback(const uint8_t *data, int32_t length, int64_t value, void *context)
{
    Q_UNUSED(value)
    // Under the registry's lock: a stream being closed waits for this call,
    // and a closed one finds no context, so the editor is alive here.
    withStreamContext(context, [data, length](DevCallbackContext *registered) {
        if (auto *editor = static_cast<ktSceneCCountWidget *>(registered->user))
            editor->onFrame(data, length);
    });
}

void ktSceneCCountWidget::onFrame(const uint8_t *data, int length)
{
    if (data == nullptr || length <= 0 || length > SceneCCountFrameMaxBytes)
        return;
    const qint64 now = frameNow();
    // With the last frame taken at 1000, one at 1200 is dropped, as 200 is not more than the
    // interval, and one at 1201 is taken. The exchange stores the new time only if no other thread
    // has changed it since this load; the thread that loses drops its frame.
    qint64 last = m_lastFrameTime.load();
    // Of two threads at the same moment one takes the frame.
    if (now - last <= SceneCCountFrameIntervalMs || !m_lastFrameTime.compare_exchange_strong(last, now))
        return;
    // The constructor copies the bytes. The call below runs later on the GUI thread, when the
    // caller's buffer may already hold something else.
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    // Queued to the editor: one that has gone meanwhile takes its pending
    // calls with it.
    QMetaObject::invokeMethod(
        this, [this, bytes] { showPicture(bytes); }, Qt::QueuedConnection);
}

void ktSceneCCountWidget::showPicture(const QByteArray &data)
{
    // Before the first paint there is no picture area to fill yet.
    if (picture.isNull())
        return;
    const QImage image = OutsidePicture::decode(data, OutsidePicture::DevicePicture, picture.size());
    // A frame that cannot be decoded leaves the last good picture standing.
    if (image.isNull())
        return;
    // Stretched to exactly the old size, whatever the frame's shape, so the picture area keeps the
    // size that currentFrame() passes on for the rule's geometry.
    picture = QPixmap::fromImage(image.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    update();
}

// ---------------------------------------------------------------- painting and mouse

void ktSceneCCountWidget::paintEvent(QPaintEvent *)
{
    const Ui_ktSceneCCountWidget &f = *form;
    if (layoutPending) {
        // The picture fills what the form leaves: right of its control
        // column, from the top to the bottom.
        layoutPending = false;
        // Measured at the first paint, when the layout has given the controls their places. With
        // the combo ending at x 290, the picture starts at 300 and is 1300 - 300 = 1000 wide and
        // 700 high. qMax() keeps it at 1 by 1 or more, since showPicture() takes a null picture as
        // not laid out yet.
        const int formRight = f.m_CombCCtype->x() + f.m_CombCCtype->width();
        m_engine.pictureOrigin = QPoint(formRight + 10, 0);
        picture = QPixmap(qMax(1, width() - m_engine.pictureOrigin.x()), qMax(1, height()));
        picture.fill(Qt::gray);
        f.m_labHint->setFixedWidth(formRight);
    }
    QPainter painter(this);
    CrossCountPainter::beginPaint(painter, picture, m_engine.pictureOrigin);
    const QString key = channelKey();
    // Until both replies have named the channel there is no rule to draw, and the picture stands
    // alone.
    const auto record = valueMap.constFind(key);
    if (record == valueMap.constEnd() || !rangeMap.contains(key))
        return;
    // The picture starts at the editor's top: the warning stands in its top
    // band.
    CrossCountPainter::WarningPlace warning;
    warning.clip = QRect(0, 0, picture.width(), 30);
    warning.baseline = QPoint(5, 20);
    CrossCountPainter::paintRule(painter, m_engine, CrossCountEngine::ruleOf(record.value()), currentFrame(), warning);
}

void ktSceneCCountWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture area is worked out only once, so the editor must keep its size. Setting the size
    // it already has changes nothing, and the event does not repeat itself.
    setFixedSize(SceneCCountWidth, SceneCCountHeight);
}

void ktSceneCCountWidget::mousePressEvent(QMouseEvent *event)
{
    // The position is in the editor's coordinates, not the picture's; the engine holds
    // pictureOrigin for the difference. The record may be null here.
    if (m_engine.pressOn(event->pos(), currentRecord(), currentFrame()))
        update();
    // An ignored mouse event would travel on to the parent widget, so it is accepted whether or
    // not the engine made use of it.
    event->accept();
}

void ktSceneCCountWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Nothing here turns mouse tracking on, so by default Qt sends these moves only while a button
    // is held down.
    if (m_engine.moveOn(event->pos(), currentRecord(), currentFrame()))
        update();
    event->accept();
}

void ktSceneCCountWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A refused release costs the whole rule, not just the last change: its geometry is cleared in
    // the record and the selection in the engine. The repaint follows in either case, after the
    // clearing, so that it shows the final state.
    if (m_engine.releaseOn(currentRecord(), currentFrame()) == CrossCountEngine::Release::Refused)
        clearRuleGeometry();
    update();
    event->accept();
}
