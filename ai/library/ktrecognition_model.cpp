// The AI model settings page of the face recognition tab: one row per
// channel with its models and the switch that enables face recognition.
#include "ai/library/ktrecognition.h"

#include "ai/library/ktfaceconfigurationdelegate.h"
#include "ai/library/ktfacemodelconfiguration.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

void ktRecognition::buildModelPage()
{
    Form &f = *m_ui;
    f.page = new QWidget;
    f.page->setObjectName(QStringLiteral("page"));
    f.gridLayout_3 = new QGridLayout(f.page);
    f.gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    f.gridLayout_3->setSpacing(0);
    f.gridLayout_3->setContentsMargins(0, 0, 0, 0);

    f.horizontalLayout_3 = new QHBoxLayout;
    f.horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    f.horizontalLayout_3->setSpacing(10);
    f.horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.m_pBtnModelSave = new QPushButton(f.page);
    f.m_pBtnModelSave->setObjectName(QStringLiteral("m_pBtnModelSave"));
    f.m_pBtnModelSave->setMinimumSize(75, 25);
    f.m_pBtnModelSave->setText(LanguageTable::text(224));
    f.horizontalLayout_3->addWidget(f.m_pBtnModelSave);
    f.m_pBtnModelRefresh = new QPushButton(f.page);
    f.m_pBtnModelRefresh->setObjectName(QStringLiteral("m_pBtnModelRefresh"));
    f.m_pBtnModelRefresh->setMinimumSize(75, 25);
    f.m_pBtnModelRefresh->setText(LanguageTable::text(1342));
    f.horizontalLayout_3->addWidget(f.m_pBtnModelRefresh);
    f.gridLayout_3->addLayout(f.horizontalLayout_3, 0, 0);

    f.horizontalLayout_6 = new QHBoxLayout;
    f.horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    f.horizontalLayout_6->setContentsMargins(0, 6, 0, 6);
    f.horizontalLayout_6->setSpacing(10);
    f.m_plabAutoSelect = new QLabel(f.page);
    f.m_plabAutoSelect->setObjectName(QStringLiteral("m_plabAutoSelect"));
    f.m_plabAutoSelect->setMinimumWidth(200);
    f.m_plabAutoSelect->setText(LanguageTable::text(1788));
    f.horizontalLayout_6->addWidget(f.m_plabAutoSelect);
    f.m_pBtnAutoSelect = new KTAlarmConfigBtn(f.page);
    f.m_pBtnAutoSelect->setObjectName(QStringLiteral("m_pBtnAutoSelect"));
    f.m_pBtnAutoSelect->setFrameShape(QFrame::StyledPanel);
    f.m_pBtnAutoSelect->setFrameShadow(QFrame::Raised);
    f.horizontalLayout_6->addWidget(f.m_pBtnAutoSelect);
    f.horizontalLayout_6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.gridLayout_3->addLayout(f.horizontalLayout_6, 1, 0);
    f.m_plabAutoSelect->setVisible(false);
    f.m_pBtnAutoSelect->setVisible(false);

    f.m_pModelView = new QTableView(f.page);
    f.m_pModelView->setObjectName(QStringLiteral("m_pModelView"));
    f.gridLayout_3->addWidget(f.m_pModelView, 2, 0);
    f.stackedWidget->addWidget(f.page);

    f.m_pBtnModelSave->setObjectName(QStringLiteral("tablebtn"));
    f.m_pBtnModelRefresh->setObjectName(QStringLiteral("tablebtn"));
}

void ktRecognition::setupModelTable()
{
    m_ModelConfig = &Model_ServiceLocator::getFaceModelConfiguration();
    QTableView *view = m_ui->m_pModelView;
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->setFixedHeight(30);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    view->setMouseTracking(true);
    view->setModel(m_ModelConfig);
    m_ModelDelegate = new ktFaceConfigurationDelegate(view);
    view->setItemDelegate(m_ModelDelegate);
    for (int column = 0; column < 4; ++column)
        view->setColumnWidth(column, 200);
    view->horizontalHeader()->setStretchLastSection(true);

    connect(m_ui->m_pBtnModelRefresh, &QPushButton::clicked, this, &ktRecognition::OnBtnModelRefreshClick);
    connect(m_ui->m_pBtnModelSave, &QPushButton::clicked, this, &ktRecognition::OnBtnSaveClick);
    connect(m_ui->m_pBtnAutoSelect, &KTAlarmConfigBtn::statusChange, m_ModelDelegate,
            &ktFaceConfigurationDelegate::setAutoSelectmodel);
    connect(m_ModelDelegate, &ktFaceConfigurationDelegate::setModelDatesig, this,
            &ktRecognition::onModelSwitchChanged);
}

void ktRecognition::OnBtnModelRefreshClick()
{
    requestModelConfig();
}

void ktRecognition::requestModelConfig()
{
    if (m_CurDevice == nullptr) {
        showNotice(642, NoticeKind::Failure);
        return;
    }
    if (!isLoggedIn(m_CurDevice)) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    m_ui->m_pBtnModelRefresh->setEnabled(false);
    m_ui->m_pBtnModelSave->setEnabled(false);
    m_ModelRows.clear();
    m_ModelDelegate->clearSwitches();
    m_ModelConfig->setRows(m_ModelRows);
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    postRequest(QStringLiteral("/API/AI/Model/Get"), body, ModelGetIndex);
    showWaitDialog(this);
}

void ktRecognition::parseModelConfigReply(const QJsonObject &obj)
{
    if (obj.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        stopWaitForDialg();
        showNotice(1527, NoticeKind::Failure);
        return;
    }
    m_ui->m_pBtnModelRefresh->setEnabled(true);
    m_ui->m_pBtnModelSave->setEnabled(true);
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QJsonArray rows = data.value(QLatin1String("rows")).toArray();
    m_ModelDelegate->clearSwitches();

    const QJsonValue autoSelect = data.value(QLatin1String("auto_select_enable"));
    const bool autoShown = !autoSelect.isUndefined() && !autoSelect.isNull();
    m_ui->m_plabAutoSelect->setVisible(autoShown);
    m_ui->m_pBtnAutoSelect->setVisible(autoShown);
    if (autoShown)
        m_ui->m_pBtnAutoSelect->setStatus(autoSelect.toBool());

    // The model frees the records of the previous read when it takes these.
    m_ModelRows.clear();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        auto *record = new FaceModelConfigRow;
        record->channel = row.value(QLatin1String("channel")).toString();
        record->face_recognition = row.value(QLatin1String("face_recognition")).toString();
        record->face_detection = row.value(QLatin1String("face_detection")).toString();
        record->enable_face_recognition = row.value(QLatin1String("enable_face_recognition")).toBool();
        m_ModelRows.append(record);
    }
    stopWaitForDialg();
    m_ModelConfig->setRows(m_ModelRows);
    QTableView *view = m_ui->m_pModelView;
    for (int row = 0; row < m_ModelConfig->rowCount(); ++row)
        view->openPersistentEditor(m_ModelConfig->index(row, ktFaceConfigurationDelegate::SwitchColumn));
    m_ModelDelegate->updateItemTexts(m_ModelRows);
    if (!m_ui->m_pBtnAutoSelect->isHidden())
        m_ModelDelegate->setAutoSelectmodel(m_ui->m_pBtnAutoSelect->getStatus());
}

void ktRecognition::onModelSwitchChanged(KTAlarmConfigBtn *btn)
{
    if (btn == nullptr || btn->row < 0 || btn->row >= m_ModelConfig->rowCount() || btn->row >= m_ModelRows.size())
        return;
    m_ModelRows.at(btn->row)->enable_face_recognition = btn->getStatus();
}

QJsonObject ktRecognition::modelSetBody(const QList<FaceModelConfigRow *> &rows, bool autoSelectShown,
                                        bool autoSelect)
{
    QJsonArray array;
    for (const FaceModelConfigRow *row : rows) {
        QJsonObject item;
        item.insert(QStringLiteral("channel"), row->channel);
        item.insert(QStringLiteral("face_recognition"), row->face_recognition);
        item.insert(QStringLiteral("face_detection"), row->face_detection);
        item.insert(QStringLiteral("enable_face_recognition"), row->enable_face_recognition);
        array.append(item);
    }
    QJsonObject data;
    data.insert(QStringLiteral("rows"), array);
    if (autoSelectShown)
        data.insert(QStringLiteral("auto_select_enable"), autoSelect);
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    body.insert(QStringLiteral("data"), data);
    return body;
}

void ktRecognition::OnBtnSaveClick()
{
    if (m_ModelConfig->rowCount() == 0)
        showNotice(1553, NoticeKind::Failure);
    m_ModelRows = m_ModelConfig->rows();
    const QJsonObject body = modelSetBody(m_ModelRows, !m_ui->m_pBtnAutoSelect->isHidden(),
                                          m_ui->m_pBtnAutoSelect->getStatus());
    if (m_CurDevice == nullptr)
        return;
    postRequest(QStringLiteral("/API/AI/Model/Set"), body, ModelSetIndex);
    showWaitDialog(this);
}

void ktRecognition::onModelSetReply(const QJsonObject &obj)
{
    stopWaitForDialg();
    const bool saved = obj.value(QLatin1String("result")).toString() == QLatin1String("success");
    showNotice(saved ? 1281 : 1171, saved ? NoticeKind::Success : NoticeKind::Failure);
}
