// The descriptions of the built-in parameter pages (qrc:/www/res/common/forms)
// against the wrapper's pages and against the pages' answers: every page the
// wrapper registers has exactly one description, every description is well
// formed and names only labels its tables define, and every member a
// description shows is in its page's answer as devsim's records give it.

#include "paramdevsim.h"
#include "sdk/maker/param_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The leading colon makes QFile read from the resources built into the binary, and the closing
// slash is needed because file names are appended to it directly.
const QString formsFolder = QStringLiteral(":/www/res/common/forms/");

// One page object together with the file and group it came from, so a file with three pages gives
// three of these.
struct Description
{
    QString file;
    QString group;
    QJsonObject page;
};

// Writes to error only on failure and never clears it, so a caller can share one string between
// calls as long as it is tested after each of them. A failed parse yields a null document, whose
// object() is empty.
QJsonDocument readJson(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(" does not open");
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        *error = path + QStringLiteral(": ") + parse.errorString() + QStringLiteral(" at ") + QString::number(parse.offset);
    return document;
}

// The names of a label table (<resources><string name="...">).
QSet<QString> labelNames(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(" does not open");
        return {};
    }
    QSet<QString> names;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("string")) {
            // The attribute has to be taken before readElementText(), which moves the reader on to
            // the closing tag.
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            // A label with only blank text is left out, so a description using it is reported as
            // if the label did not exist.
            if (!xml.readElementText().trimmed().isEmpty())
                names.insert(name);
        }
    }
    // atEnd() is also true after a parse error, so the loop ends quietly on a broken table and
    // only this check tells the two apart.
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return names;
}

// Whether a dotted path ("Normal.0.NormalLo") reaches a member of the value.
bool reaches(const QJsonValue &value, const QString &path)
{
    // Steps down one part at a time. For "Normal.0.NormalLo" it takes member Normal of an object,
    // element 0 of the array found there, then member NormalLo of that element.
    QJsonValue at = value;
    for (const QString &part : path.split(QLatin1Char('.'))) {
        if (at.isArray()) {
            bool number = false;
            const int index = part.toInt(&number);
            const QJsonArray array = at.toArray();
            // An array accepts only a valid index: with two elements, "1" goes on, while "2", "-1"
            // and "Lo" fail.
            if (!number || index < 0 || index >= array.size())
                return false;
            at = array.at(index);
        } else if (at.isObject()) {
            const QJsonObject object = at.toObject();
            // Tests for presence, not for content, so a member whose value is null still counts as
            // reached.
            if (!object.contains(part))
                return false;
            at = object.value(part);
        } else {
            // Parts of the path are left, but a plain value has no members to step into.
            return false;
        }
    }
    return true;
}

const QSet<QString> &kinds()
{
    // Built on the first call and shared afterwards; a new field kind must be added here or
    // descriptionsAreWellFormed() reports it.
    static const QSet<QString> all{"switch", "number", "choice", "text", "password", "ip",
                                   "readonly", "channels", "week"};
    return all;
}

const QSet<QString> &groups()
{
    static const QSet<QString> all{"system", "network", "image", "record", "alarm", "analysis", "maintenance"};
    return all;
}

bool shownAsForm(const QJsonObject &page)
{
    // A missing "hidden" reads as false, so a page is shown unless it says otherwise.
    return !page.value("hidden").toBool() && !page.contains("custom");
}

} // namespace

class tst_PageForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageHasOneDescription();
    void descriptionsAreWellFormed();
    void shownMembersAreInTheAnswers();

private:
    QList<Description> m_descriptions;
    QHash<QString, QSet<QString>> m_labels; // by file, the common words included
};

// Qt Test runs this before the other slots and skips them if it fails. They only read the two
// members filled here.
void tst_PageForms::initTestCase()
{
    QString error;
    const QJsonDocument index = readJson(formsFolder + QStringLiteral("index.json"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QSet<QString> common = labelNames(formsFolder + QStringLiteral("common.ENU.xml"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray files = index.object().value("files").toArray();
    // With no files listed, the loops over the descriptions would have nothing to check and would
    // pass.
    QVERIFY(!files.isEmpty());
    for (const QJsonValue &entry : files) {
        const QString file = entry.toString();
        const QJsonDocument document = readJson(formsFolder + file + QStringLiteral(".json"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSet<QString> labels = labelNames(formsFolder + file + QStringLiteral(".ENU.xml"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // unite() adds the common names to this file's own set, so needLabel later needs a single
        // lookup for both.
        m_labels.insert(file, labels.unite(common));
        const QString group = document.object().value("group").toString();
        QVERIFY2(groups().contains(group), qPrintable(file + QStringLiteral(": group ") + group));
        for (const QJsonValue &page : document.object().value("pages").toArray())
            m_descriptions.append({file, group, page.toObject()});
    }
}

void tst_PageForms::everyPageHasOneDescription()
{
    // Keyed by page number with one file name per description, so a page described twice in the
    // same file also shows up as two entries.
    QMap<int, QStringList> described;
    for (const Description &description : m_descriptions)
        described[description.page.value("page").toInt()].append(description.file);
    // Faults are gathered and reported together at the end, so one run lists them all.
    QStringList faults;
    QSet<int> registered;
    for (int32_t id : ParamRegistry::instance().messageIds()) {
        registered.insert(id);
        // value() gives an empty list for an undescribed page without adding an entry to the map.
        const QStringList files = described.value(id);
        if (files.isEmpty())
            faults << QStringLiteral("page %1 has no description").arg(id);
        else if (files.size() > 1)
            faults << QStringLiteral("page %1 is described in %2").arg(id).arg(files.join(QStringLiteral(", ")));
    }
    // The opposite direction: described pages that are not registered. first() has an element to
    // return because entries are only created by an append.
    for (auto it = described.constBegin(); it != described.constEnd(); ++it) {
        if (!registered.contains(it.key()))
            faults << QStringLiteral("%1 describes page %2, which the wrapper does not have").arg(it.value().first()).arg(it.key());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_PageForms::descriptionsAreWellFormed()
{
    QStringList faults;
    for (const Description &description : m_descriptions) {
        const QJsonObject &page = description.page;
        const QString where = QStringLiteral("%1 page %2").arg(description.file).arg(page.value("page").toInt());
        // value() returns a copy, which this reference keeps alive until the end of the iteration;
        // needLabel captures it and is used only within that span.
        const QSet<QString> &labels = m_labels.value(description.file);
        const auto needLabel = [&](const QJsonValue &name, const QString &what) {
            if (!labels.contains(name.toString()))
                faults << QStringLiteral("%1: %2 label \"%3\" is in no table").arg(where, what, name.toString());
        };
        // Checked ahead of the hidden and custom exits, so those pages need a defined title as
        // well.
        needLabel(page.value("title"), QStringLiteral("title"));
        if (page.value("hidden").toBool()) {
            if (page.value("reason").toString().isEmpty())
                faults << where + QStringLiteral(": hidden without a reason");
            continue;
        }
        // A custom page is held to its title only; scope and fields are not checked.
        if (page.contains("custom"))
            continue;
        const QString scope = page.value("scope").toString();
        if (scope != QLatin1String("device") && scope != QLatin1String("channel") && scope != QLatin1String("list"))
            faults << where + QStringLiteral(": scope \"") + scope + QLatin1Char('"');
        const QJsonArray fields = page.value("fields").toArray();
        if (fields.isEmpty())
            faults << where + QStringLiteral(": no fields");
        // Keys must be unique within one page; two pages may use the same key.
        QSet<QString> keys;
        for (const QJsonValue &value : fields) {
            const QJsonObject field = value.toObject();
            const QString key = field.value("key").toString();
            const QString kind = field.value("kind").toString();
            if (key.isEmpty() || keys.contains(key))
                faults << where + QStringLiteral(": key \"") + key + QStringLiteral("\" empty or twice");
            keys.insert(key);
            if (!kinds().contains(kind))
                faults << QStringLiteral("%1: %2 has kind \"%3\"").arg(where, key, kind);
            needLabel(field.value("label"), key);
            // These may be absent, but one that is present must name a defined label.
            for (const char *optional : {"unit", "hint", "section"}) {
                if (field.contains(QLatin1String(optional)))
                    needLabel(field.value(QLatin1String(optional)), key + QLatin1Char(' ') + QLatin1String(optional));
            }
            if (kind == QLatin1String("choice")) {
                const QJsonArray options = field.value("options").toArray();
                // A choice may leave its options empty if it has an optionsKey; options that are
                // listed are checked either way.
                if (options.isEmpty() && !field.contains("optionsKey"))
                    faults << QStringLiteral("%1: choice %2 without options").arg(where, key);
                for (const QJsonValue &option : options) {
                    const QJsonArray pair = option.toArray();
                    // [1, "on"] passes this test, while ["1", "on"] and [1] do not. The label is
                    // looked up only once the pair has the right shape.
                    if (pair.size() != 2 || !pair.at(0).isDouble())
                        faults << QStringLiteral("%1: %2 has an option that is not [value, label]").arg(where, key);
                    else
                        needLabel(pair.at(1), key + QStringLiteral(" option"));
                }
            }
            if (kind == QLatin1String("week") && (field.value("lo").toString().isEmpty() || field.value("hi").toString().isEmpty()))
                faults << QStringLiteral("%1: week %2 without lo and hi").arg(where, key);
            // Compared only when both limits are given; equal limits are accepted.
            if (field.contains("min") && field.contains("max") && field.value("min").toDouble() > field.value("max").toDouble())
                faults << QStringLiteral("%1: %2 has min above max").arg(where, key);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Each described page is read as its description reads it, on a recorder, a
// camera and a hybrid recorder; each member shown must be in an answer.
void tst_PageForms::shownMembersAreInTheAnswers()
{
    ParamDevsim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QStringList faults;
    for (const Description &description : m_descriptions) {
        const QJsonObject &page = description.page;
        if (!shownAsForm(page))
            continue;
        const int id = page.value("page").toInt();
        // A page that cannot be read (a set-only page) starts from an empty
        // record: nothing to hold its members to.
        if (page.value("read") == QJsonValue(false))
            continue;
        const QJsonObject read = page.value("read").toObject();
        // The records may be one member of the answer.
        const QString recordsMember = page.value("records").toString();
        const int type = read.contains("type") ? read.value("type").toInt() : 1000;
        // Without "data" the request carries a null string, whereas an empty data object is sent
        // as {}.
        const QString data = read.contains("data")
                                 ? QString::fromUtf8(QJsonDocument(read.value("data").toObject()).toJson(QJsonDocument::Compact))
                                 : QString();
        // Records of all devices are pooled, since a member may exist on one kind of device only.
        QJsonArray records;
        for (const QString &device : ParamDevsim::deviceIds()) {
            const ParamDevsim::Reply reply = sim.get(device, id, type, data);
            QVERIFY2(reply.answered, qPrintable(QStringLiteral("page %1 on %2: no answer").arg(id).arg(device)));
            // A refusal only leaves this device out, as the others may still supply records; no
            // reply at all ends the test above.
            if (reply.result != 0)
                continue;
            const QJsonDocument document = reply.document();
            QJsonValue answer = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
            // If the member is missing, the answer becomes undefined and adds no record below.
            if (!recordsMember.isEmpty())
                answer = answer.toObject().value(recordsMember);
            if (answer.isArray()) {
                // An array is unpacked one level, so keys are relative to a single record: "Name"
                // is looked up in each element, not as "0.Name".
                for (const QJsonValue &record : answer.toArray())
                    records.append(record);
            } else if (answer.isObject()) {
                records.append(answer);
            }
        }
        // Reported once per page; going on would add a fault for every field. An empty array from
        // each device ends up here too.
        if (records.isEmpty()) {
            faults << QStringLiteral("page %1: no device answers its read (type %2)").arg(id).arg(type);
            continue;
        }
        for (const QJsonValue &value : page.value("fields").toArray()) {
            const QString key = value.toObject().value("key").toString();
            // One record that reaches the key is enough, so a field missing on the recorder passes
            // if the camera has it.
            const bool found = std::any_of(records.begin(), records.end(),
                                           [&key](const QJsonValue &record) { return reaches(record, key); });
            if (!found)
                faults << QStringLiteral("page %1 (%2): \"%3\" is in no answer").arg(id).arg(description.file, key);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Provides a main() with a core application, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_PageForms)
#include "tst_pageforms.moc"
