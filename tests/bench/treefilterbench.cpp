/*
 * Times a tree proxy's refiltering against a bare loop that matches the same expression on the
 * same names. run fills a temporary copy of the base database through writeRows, loads it into a
 * tree model while events are processed, and closes the database before any timing. collectNames
 * then flattens the loaded tree, so both sides work on the same set of names. Each case is
 * repeated by best, which keeps the least time.
 */
#include "treefilterbench.h"

#include "benchspread.h"

#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>
#include <support/treeloader.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>

namespace TreeFilterBench {

namespace {

// The result is captured by reference and read right after sendSql, so this relies on the lambda
// having run by the time sendSql returns.
bool writeRows(int devices, int channelsPerDevice)
{
    bool ok = true;
    BaseQueries::base()->sendSql([&ok, devices, channelsPerDevice](ktDataBase *db) {
        ok = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery group(db->db);
        group.prepare(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(?,?,?,?)"));
        QSqlQuery channel(db->db);
        channel.prepare(
            QStringLiteral("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType) VALUES(?,?,?,?,1)"));
        for (int d = 1; d <= devices && ok; ++d) {
            // Device 25 gets group 125 and, for its channels, custom group 100025 named "Tour 1".
            // The two id ranges stay apart for fewer than 99925 devices.
            const qlonglong deviceGroup = 100 + d;
            // Values bind to the placeholders in the order they are added, and the count starts
            // again after each exec, so one prepared query serves all rows.
            group.addBindValue(deviceGroup);
            group.addBindValue(QStringLiteral("Recorder %1").arg(d));
            group.addBindValue(1);
            group.addBindValue(1);
            ok = group.exec();
            // Every 25th device's channels sit in a custom group of their own.
            qlonglong owner = deviceGroup;
            if (d % 25 == 0) {
                owner = 100000 + d;
                group.addBindValue(owner);
                group.addBindValue(QStringLiteral("Tour %1").arg(d / 25));
                group.addBindValue(2);
                group.addBindValue(2);
                ok = ok && group.exec();
            }
            for (int n = 0; n < channelsPerDevice && ok; ++n) {
                channel.addBindValue(QStringLiteral("Recorder %1 Camera %2").arg(d).arg(n + 1));
                channel.addBindValue(owner);
                channel.addBindValue(d);
                channel.addBindValue(n);
                ok = channel.exec();
            }
        }
        // The exec stands before ok, so the transaction is ended even after a failed insert, and
        // that failure is still what is returned.
        ok = db->exec(QStringLiteral("COMMIT")) && ok;
    });
    return ok;
}

// Goes depth first and takes children only, so the root itself is not among the names or in the
// node count.
void collectNames(const ktItemData *item, QStringList &names)
{
    for (const ktItemData *child : item->children()) {
        names << child->name();
        collectNames(child, names);
    }
}

// The least time is the one least disturbed by other work on the machine. rounds must be at least
// 1, otherwise the largest double comes back.
double best(const std::function<void()> &step, int rounds)
{
    double least = std::numeric_limits<double>::max();
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        step();
        least = std::min(least, clock.nsecsElapsed() / 1e6);
    }
    return least;
}

} // namespace

Figures run(int devices, int channelsPerDevice, int rounds)
{
    Figures figures;
    figures.devices = devices;
    figures.channels = devices * channelsPerDevice;
    QTemporaryDir dir;
    registerSqlCipherDriver();
    if (!dir.isValid()
        || !BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db")))) {
        figures.error = QStringLiteral("the base template did not open");
        return figures;
    }
    if (!writeRows(devices, channelsPerDevice)) {
        figures.error = QStringLiteral("the rows were not written");
        DataBaseWrap::closeDataBase(QStringLiteral("base"));
        return figures;
    }

    ktTreeModel model;
    TreeLoader loader(&model);
    model.loadFromDatabase(&loader);
    QElapsedTimer waited;
    waited.start();
    // The loader's two flags are set while events are processed; the wait gives up after two
    // minutes.
    while (!(loader.groupsDone && loader.channelsDone) && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    model.attachFixedGroups();
    // Closed before the flags are looked at, so that a failed load leaves no open database behind
    // either.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    if (!loader.groupsDone || !loader.channelsDone) {
        figures.error = QStringLiteral("the tree did not load");
        return figures;
    }

    QStringList names;
    collectNames(model.root(), names);
    figures.nodes = names.size();

    ktTreeModelProxy proxy(1);
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy.setSourceModel(&model);
    // A fixed string also matches inside longer numbers: with 80 channels per device it finds
    // Camera 7 and Camera 70 to 79, eleven names for each device.
    const QRegExp search(QStringLiteral("camera 7"), Qt::CaseInsensitive, QRegExp::FixedString);
    const QRegExp empty(QString(), Qt::CaseInsensitive, QRegExp::FixedString);
    figures.searchMs = best([&] {
        proxy.setMatchRegExp(search);
        proxy.refilter();
    }, rounds);
    figures.emptyMs = best([&] {
        proxy.setMatchRegExp(empty);
        proxy.refilter();
    }, rounds);

    int shown = 0;
    // The returned loop keeps its own copy of the expression but shares names and shown. shown
    // starts at 0 in every round, so it ends as the count of one pass and not the sum of all.
    auto bareLoop = [&names, &shown](const QRegExp &expression) {
        return [&names, &shown, expression] {
            shown = 0;
            for (const QString &name : qAsConst(names)) {
                if (name.indexOf(expression) != -1)
                    ++shown;
            }
        };
    };
    figures.bareSearchMs = best(bareLoop(search), rounds);
    // Taken before the next loop, which overwrites shown.
    figures.shownBySearch = shown;
    figures.bareEmptyMs = best(bareLoop(empty), rounds);
    return figures;
}

QJsonObject toJson(const Figures &figures)
{
    return QJsonObject{{"devices", figures.devices},
                       {"channels", figures.channels},
                       {"nodes", figures.nodes},
                       {"search_ms", figures.searchMs},
                       {"empty_ms", figures.emptyMs},
                       {"bare_search_ms", figures.bareSearchMs},
                       {"bare_empty_ms", figures.bareEmptyMs},
                       {"ratio_search", BenchSpread::ratio(figures.searchMs, figures.bareSearchMs)},
                       {"ratio_empty", BenchSpread::ratio(figures.emptyMs, figures.bareEmptyMs)},
                       {"error", figures.error}};
}

} // namespace TreeFilterBench
