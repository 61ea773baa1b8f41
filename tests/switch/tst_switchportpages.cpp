// The remote switch window's port attribute, PoE and long-distance tabs: a
// port-information reply shown in the tables, what the editors show, and the
// save body after the operator (or a focus change) commits them.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "switch/ktpoeorlongdistanceconfigmodel.h"
#include "switch/ktpropertyconfigmodel.h"
#include "switch/ktremoteswitchsettingattriconfig.h"
#include "switch/ktremoteswitchsettinglongdistance.h"
#include "switch/ktremoteswitchsettingpoeportconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace SwitchPortPagesTest {

enum PageKind { AttributePage, PoePage, LongDistancePage };

// One of the three tabs behind the calls the window makes on it.
struct Page
{
    std::unique_ptr<QWidget> widget;
    QTableView *table = nullptr;
    std::function<void(const QJsonObject &)> setPortInfo;
    std::function<QJsonObject()> body;
};

Page makePage(int kind)
{
    Page page;
    if (kind == AttributePage) {
        auto *attri = new ktRemoteSwitchSettingAttriConfig;
        page.widget.reset(attri);
        page.table = attri->table();
        page.setPortInfo = [attri](const QJsonObject &reply) { attri->setPortInfo(reply); };
        page.body = [attri] { return attri->portConfigBody(); };
    } else {
        ktPortSwitchPage *onOff = kind == PoePage ? static_cast<ktPortSwitchPage *>(new ktRemoteSwitchSettingPOEportConfig)
                                                  : new ktRemoteSwitchSettingLongDistance;
        page.widget.reset(onOff);
        page.table = onOff->table();
        page.setPortInfo = [onOff](const QJsonObject &reply) { onOff->setPortInfo(reply); };
        page.body = [onOff] { return onOff->portConfigBody(); };
    }
    return page;
}

QJsonObject reply(const QJsonArray &ports)
{
    return QJsonObject{{"htt_status", 200}, {"currentIndex", 150}, {"data", QJsonObject{{"port", ports}}}};
}

QComboBox *editorAt(QTableView *table, int row, int column)
{
    return qobject_cast<QComboBox *>(table->indexWidget(table->model()->index(row, column)));
}

// What the view does when an open editor loses focus: the delegate writes it to the model.
void commitEditor(QTableView *table, QComboBox *editor)
{
    QVERIFY(QMetaObject::invokeMethod(table, "commitData", Q_ARG(QWidget *, editor)));
}

void pick(QComboBox *editor, int choice)
{
    editor->setCurrentIndex(choice);
    emit editor->activated(choice);
}

QJsonArray sentPorts(const QJsonObject &body)
{
    return body.value("data").toObject().value("port").toArray();
}

QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

} // namespace SwitchPortPagesTest

using namespace SwitchPortPagesTest;

class tst_SwitchPortPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rateCodes_data();
    void rateCodes();
    void attributeRoundTrip_data();
    void attributeRoundTrip();
    void duplexKeptUntilCommitted();
    void columnWidths_data();
    void columnWidths();
    void onOffPorts_data();
    void onOffPorts();
    void onOffChoiceIsSent_data();
    void onOffChoiceIsSent();
    void buttons_data();
    void buttons();
    void laterReplyReplacesEditors_data();
    void laterReplyReplacesEditors();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_SwitchPortPages::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1670).isEmpty());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_SwitchPortPages::cleanupTestCase()
{
    m_locator.reset();
}

void tst_SwitchPortPages::rateCodes_data()
{
    QTest::addColumn<bool>("uplink");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("choice");
    QTest::newRow("port self-negotiation") << false << 0 << 0;
    QTest::newRow("port 10M") << false << 1 << 1;
    QTest::newRow("port 100M") << false << 2 << 2;
    QTest::newRow("uplink self-negotiation") << true << 0 << 0;
    QTest::newRow("uplink 100M") << true << 2 << 1;
    QTest::newRow("uplink 1000M") << true << 3 << 2;
}

void tst_SwitchPortPages::rateCodes()
{
    QFETCH(bool, uplink);
    QFETCH(int, code);
    QFETCH(int, choice);
    QCOMPARE(ktPropertyConfigModel::rateIndexFromCode(code, uplink), choice);
    QCOMPARE(ktPropertyConfigModel::rateCodeFromIndex(choice, uplink), code);
}

void tst_SwitchPortPages::attributeRoundTrip_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("rateCode");
    QTest::addColumn<int>("bandwidth");
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<int>("rateChoice"); // -1: left as shown
    QTest::addColumn<QString>("rateShown");
    QTest::addColumn<int>("rateSent");
    QTest::addColumn<QString>("switchShown");
    QTest::addColumn<bool>("switchSent");

    const QString on = LanguageTable::text(1670);
    const QString off = LanguageTable::text(1671);
    const QStringList portRates{"Self-negotiation", "10M", "100M"};
    QTest::newRow("uplink at 1000M sends 1000M back")
        << "uplink" << 3 << 1000 << true << QStringList{"Self-negotiation", "100M", "1000M"} << -1 << "1000M" << 3
        << on << true;
    QTest::newRow("uplink at 1000M on a 100M port shows no rate and keeps it")
        << "uplink" << 3 << 100 << true << QStringList{"Self-negotiation", "100M"} << -1 << "" << 3 << on << true;
    QTest::newRow("uplink reporting 10M is self-negotiation")
        << "uplink" << 1 << 1000 << true << QStringList{"Self-negotiation", "100M", "1000M"} << -1
        << "Self-negotiation" << 0 << on << true;
    QTest::newRow("uplink set to 100M")
        << "uplink" << 0 << 1000 << true << QStringList{"Self-negotiation", "100M", "1000M"} << 1
        << "Self-negotiation" << 2 << on << true;
    QTest::newRow("uplink's single switch choice means on")
        << "uplink" << 2 << 100 << false << QStringList{"Self-negotiation", "100M"} << -1 << "100M" << 2 << on << true;
    QTest::newRow("port at 10M set to 100M") << "poe" << 1 << 100 << false << portRates << 2 << "10M" << 2 << off
                                             << false;
    QTest::newRow("port at 100M kept") << "poe" << 2 << 1000 << true << portRates << -1 << "100M" << 2 << on << true;
    QTest::newRow("port code the list lacks shows no rate and keeps it")
        << "poe" << 3 << 1000 << true << portRates << -1 << "" << 3 << on << true;
}

void tst_SwitchPortPages::attributeRoundTrip()
{
    QFETCH(QString, category);
    QFETCH(int, rateCode);
    QFETCH(int, bandwidth);
    QFETCH(bool, switchedOn);
    QFETCH(QStringList, rates);
    QFETCH(int, rateChoice);
    QFETCH(QString, rateShown);
    QFETCH(int, rateSent);
    QFETCH(QString, switchShown);
    QFETCH(bool, switchSent);

    ktRemoteSwitchSettingAttriConfig page;
    page.show();
    // A neighbour port with flow control on rides along unchanged.
    page.setPortInfo(reply(QJsonArray{
        QJsonObject{{"index", 7}, {"port_name", "Port7"}, {"port_category", category}, {"port_rate", rateCode},
                    {"port_duplex", 0}, {"flow_ctrl", false}, {"port_switch", switchedOn}, {"bandwidth", bandwidth}},
        QJsonObject{{"index", 8}, {"port_name", "Port8"}, {"port_category", "poe"}, {"port_rate", 2},
                    {"port_duplex", 0}, {"flow_ctrl", true}, {"port_switch", true}, {"bandwidth", 100}}}));
    QTableView *table = page.table();
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Port7"));

    QComboBox *rate = editorAt(table, 0, 1);
    QVERIFY(rate);
    QStringList offered;
    for (int i = 0; i < rate->count(); ++i)
        offered << rate->itemText(i);
    QCOMPARE(offered, rates);
    QCOMPARE(rate->currentText(), rateShown);
    QCOMPARE(editorAt(table, 0, 4)->currentText(), switchShown);
    if (rateChoice >= 0)
        pick(rate, rateChoice);
    // Focus leaves every editor: each commits what it shows.
    for (int row = 0; row < 2; ++row) {
        for (int column = 1; column <= 4; ++column) {
            QComboBox *editor = editorAt(table, row, column);
            QVERIFY(editor);
            commitEditor(table, editor);
        }
    }

    const QJsonArray sent = sentPorts(page.portConfigBody());
    QCOMPARE(sent.size(), 2);
    const QJsonObject first = sent.at(0).toObject();
    QCOMPARE(first.value("index").toInt(), 7);
    QCOMPARE(first.value("port_rate").toInt(), rateSent);
    QCOMPARE(first.value("flow_ctrl").toBool(), false);
    QCOMPARE(first.value("port_switch").toBool(), switchSent);
    QCOMPARE(first.keys(), (QStringList{"flow_ctrl", "index", "port_duplex", "port_rate", "port_switch"}));
    const QJsonObject second = sent.at(1).toObject();
    QCOMPARE(second.value("index").toInt(), 8);
    QCOMPARE(second.value("port_rate").toInt(), 2);
    QCOMPARE(second.value("flow_ctrl").toBool(), true);
    QCOMPARE(second.value("port_switch").toBool(), true);
}

void tst_SwitchPortPages::duplexKeptUntilCommitted()
{
    ktRemoteSwitchSettingAttriConfig page;
    page.setPortInfo(reply(QJsonArray{QJsonObject{{"index", 1}, {"port_name", "Port1"}, {"port_duplex", 2}}}));
    QTableView *table = page.table();
    QComboBox *duplex = editorAt(table, 0, 2);
    QVERIFY(duplex);
    QCOMPARE(duplex->count(), 1);
    QCOMPARE(duplex->currentText(), QStringLiteral("Self-negotiation"));
    QCOMPARE(sentPorts(page.portConfigBody()).at(0).toObject().value("port_duplex").toInt(), 2);
    commitEditor(table, duplex);
    QCOMPARE(sentPorts(page.portConfigBody()).at(0).toObject().value("port_duplex").toInt(), 0);
}

void tst_SwitchPortPages::columnWidths_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::newRow("narrow") << 700;
    QTest::newRow("wide") << 1100;
}

void tst_SwitchPortPages::columnWidths()
{
    QFETCH(int, pageWidth);
    ktRemoteSwitchSettingAttriConfig page;
    page.setPortInfo(reply(QJsonArray{QJsonObject{{"index", 1}, {"port_name", "Port1"}}}));
    page.show();
    page.resize(pageWidth, 500);
    QTableView *table = page.table();
    QTRY_COMPARE(table->columnWidth(3), (table->width() - 100) / 5);
    QCOMPARE(table->columnWidth(0), 100);
    // Rate and duplex are 150 wide, or wider where their longest choice
    // needs it: an open editor shows "Self-negotiation" whole.
    QVERIFY(table->columnWidth(1) >= 150);
    QCOMPARE(table->columnWidth(2), table->columnWidth(1));
    QComboBox probe;
    probe.setFixedHeight(20);
    probe.addItem(QStringLiteral("Self-negotiation"));
    table->ensurePolished();
    probe.setStyleSheet(table->styleSheet());
    QVERIFY(probe.sizeHint().width() <= table->columnWidth(1));
    QVERIFY(table->horizontalHeader()->stretchLastSection());
}

void tst_SwitchPortPages::onOffPorts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonArray>("ports");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QJsonArray>("sent");

    const QJsonObject uplink{{"index", 1}, {"port_name", "Uplink"}, {"port_category", "uplink"},
                             {"poe_switch", true}, {"far_switch", true}};
    for (int kind : {int(PoePage), int(LongDistancePage)}) {
        const QString key = kind == PoePage ? "poe_switch" : "far_switch";
        const QString other = kind == PoePage ? "far_switch" : "poe_switch";
        const QByteArray page = kind == PoePage ? "PoE: " : "long distance: ";
        QTest::newRow((page + "uplink left out").constData())
            << kind << QJsonArray{uplink, QJsonObject{{"index", 2}, {"port_name", "Port2"}, {key, true}}}
            << QStringList{"Port2"} << QJsonArray{QJsonObject{{"index", 2}, {key, true}}};
        QTest::newRow((page + "only the uplink sends an empty list").constData())
            << kind << QJsonArray{uplink} << QStringList{} << QJsonArray{};
        QTest::newRow((page + "missing key is off").constData())
            << kind << QJsonArray{QJsonObject{{"index", 3}, {"port_name", "Port3"}, {other, true}}}
            << QStringList{"Port3"} << QJsonArray{QJsonObject{{"index", 3}, {key, false}}};
        QTest::newRow((page + "duplicate indexes kept").constData())
            << kind
            << QJsonArray{QJsonObject{{"index", 4}, {"port_name", "A"}, {key, true}},
                          QJsonObject{{"index", 4}, {"port_name", "B"}, {key, false}}}
            << QStringList{"A", "B"}
            << QJsonArray{QJsonObject{{"index", 4}, {key, true}}, QJsonObject{{"index", 4}, {key, false}}};
    }
}

void tst_SwitchPortPages::onOffPorts()
{
    QFETCH(int, kind);
    QFETCH(QJsonArray, ports);
    QFETCH(QStringList, names);
    QFETCH(QJsonArray, sent);
    Page page = makePage(kind);
    page.setPortInfo(reply(ports));
    QStringList shown;
    for (int row = 0; row < page.table->model()->rowCount(); ++row) {
        shown << page.table->model()->index(row, 0).data().toString();
        QComboBox *editor = editorAt(page.table, row, 1);
        QVERIFY(editor);
        const bool on = sent.at(row).toObject().value(kind == PoePage ? "poe_switch" : "far_switch").toBool();
        QCOMPARE(editor->currentText(), LanguageTable::text(on ? 1670 : 1671));
        commitEditor(page.table, editor);
    }
    QCOMPARE(shown, names);
    QCOMPARE(page.body(), (QJsonObject{{"data", QJsonObject{{"port", sent}}}}));
}

void tst_SwitchPortPages::onOffChoiceIsSent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::newRow("PoE") << int(PoePage) << "poe_switch";
    QTest::newRow("long distance") << int(LongDistancePage) << "far_switch";
}

void tst_SwitchPortPages::onOffChoiceIsSent()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    Page page = makePage(kind);
    page.setPortInfo(reply(QJsonArray{QJsonObject{{"index", 2}, {"port_name", "Port2"}, {key, true}},
                                      QJsonObject{{"index", 3}, {"port_name", "Port3"}, {key, false}}}));
    pick(editorAt(page.table, 0, 1), 0);
    pick(editorAt(page.table, 1, 1), 1);
    const QJsonArray sent = sentPorts(page.body());
    QCOMPARE(sent.at(0).toObject().value(key).toBool(), false);
    QCOMPARE(sent.at(1).toObject().value(key).toBool(), true);
}

void tst_SwitchPortPages::buttons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("saveSignal");
    QTest::addColumn<QByteArray>("refreshSignal");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("attribute") << int(AttributePage) << QByteArray(SIGNAL(SaveAttriConfigInfo()))
                               << QByteArray(SIGNAL(refreshAttriConfig())) << "m_pTableViewAttri"
                               << QStringList{"Port Name", "Rate", "Duplex", "Flow Control", "Switch"};
    QTest::newRow("PoE") << int(PoePage) << QByteArray(SIGNAL(SavePOEportInfo())) << QByteArray(SIGNAL(refreshPOEPort()))
                         << "m_pTableViewPOE" << QStringList{"Port Name", "POE Switch"};
    QTest::newRow("long distance") << int(LongDistancePage) << QByteArray(SIGNAL(SaveLongDisInfo()))
                                   << QByteArray(SIGNAL(refreshLongDistance())) << "m_pTableViewLongDist"
                                   << QStringList{"Port Name", "Long Distance Switch"};
}

// Save and Refresh raise the page's signals; the reply after a Refresh (one
// or several clicks) shows one "Refreshed successfully.", later replies none.
void tst_SwitchPortPages::buttons()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, saveSignal);
    QFETCH(QByteArray, refreshSignal);
    QFETCH(QString, tableName);
    QFETCH(QStringList, headers);
    Page page = makePage(kind);
    QCOMPARE(page.table->objectName(), tableName);
    QStringList shownHeaders;
    for (int column = 0; column < page.table->model()->columnCount(); ++column)
        shownHeaders << page.table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shownHeaders, headers);

    QPushButton *save = nullptr;
    QPushButton *refresh = nullptr;
    for (QPushButton *button : page.widget->findChildren<QPushButton *>()) {
        QCOMPARE(button->objectName(), QStringLiteral("tablebtn"));
        if (button->text() == QLatin1String("Save"))
            save = button;
        else if (button->text() == QLatin1String("Refresh"))
            refresh = button;
    }
    QVERIFY(save && refresh);
    QSignalSpy saves(page.widget.get(), saveSignal.constData());
    QSignalSpy refreshes(page.widget.get(), refreshSignal.constData());
    save->click();
    QCOMPARE(saves.count(), 1);
    QCOMPARE(refreshes.count(), 0);

    const QJsonObject answer = reply(QJsonArray{QJsonObject{{"index", 2}, {"port_name", "Port2"}}});
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    page.setPortInfo(answer);
    QCOMPARE(lastNotice(), QStringLiteral("-- marker --"));
    refresh->click();
    refresh->click();
    QCOMPARE(refreshes.count(), 2);
    page.setPortInfo(answer);
    QCOMPARE(lastNotice(), QStringLiteral("Refreshed successfully."));
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    page.setPortInfo(answer);
    QCOMPARE(lastNotice(), QStringLiteral("-- marker --"));
}

void tst_SwitchPortPages::laterReplyReplacesEditors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("editorsPerRow");
    QTest::newRow("attribute") << int(AttributePage) << 4;
    QTest::newRow("PoE") << int(PoePage) << 1;
    QTest::newRow("long distance") << int(LongDistancePage) << 1;
}

// Each reply rebuilds the table; the editors of the rows before go with them.
void tst_SwitchPortPages::laterReplyReplacesEditors()
{
    QFETCH(int, kind);
    QFETCH(int, editorsPerRow);
    Page page = makePage(kind);
    QJsonArray three;
    for (int index = 2; index <= 4; ++index)
        three.append(QJsonObject{{"index", index}, {"port_name", QStringLiteral("Port%1").arg(index)}});
    page.setPortInfo(reply(three));
    QTRY_COMPARE(page.table->viewport()->findChildren<QComboBox *>().size(), 3 * editorsPerRow);
    page.setPortInfo(reply(QJsonArray{QJsonObject{{"index", 9}, {"port_name", "Port9"}}}));
    QCOMPARE(page.table->model()->rowCount(), 1);
    QTRY_COMPARE(page.table->viewport()->findChildren<QComboBox *>().size(), editorsPerRow);
    QVERIFY(editorAt(page.table, 0, 1));
    QCOMPARE(sentPorts(page.body()).size(), 1);
    QCOMPARE(sentPorts(page.body()).at(0).toObject().value("index").toInt(), 9);
}

QTEST_MAIN(tst_SwitchPortPages)
#include "tst_switchportpages.moc"
