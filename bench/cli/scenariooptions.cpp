#include "scenariooptions.h"

#include "numbertext.h"
#include "optionvalues.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

bool parseStreamWays(const QString &list, std::vector<StreamWay> *ways, QStringList *notes,
                     QString *error)
{
    ways->clear();
    for (const QString &part : list.split(u',')) {
        const QString key = part.trimmed();
        bool oldName = false;
        const std::optional<StreamWay> found = streamWayOfKey(key, &oldName);
        if (!found) {
            *error = QStringLiteral("--stream-ways : voie inconnue « %1 » (voies : %2)")
                             .arg(key, streamWayKeys().join(QStringLiteral(", ")));
            return false;
        }
        // A command line written before the rename still runs, and says the name to use now.
        if (oldName)
            notes->append(QStringLiteral("--stream-ways : « %1 » est l'ancien nom de « %2 »")
                                  .arg(key, streamWayKey(*found)));
        if (std::find(ways->begin(), ways->end(), *found) == ways->end())
            ways->push_back(*found);
    }
    return true;
}

// The options a scanned axis sets in each of its runs, which would then do nothing.
const std::pair<const char *, const char *> axisOptions[] = {{"rate", "rate"},
                                                             {"batch", "batch"},
                                                             {"batch", "flush"},
                                                             {"cap", "cap"},
                                                             {"follow", "follow"}};

// Two values are one where they are the same text or the same number: a run of each would measure
// the same thing twice under two names.
bool sameAxisValue(const QString &a, const QString &b)
{
    const double unbounded = std::numeric_limits<double>::max();
    const std::optional<double> x = readDecimal(a, -unbounded, unbounded);
    const std::optional<double> y = readDecimal(b, -unbounded, unbounded);
    return a == b || (x && y && *x == *y);
}

// NAME=V1,V2,... read into the axis, the values not yet checked.
bool splitAxis(const QString &parameter, ScenarioAxis *axis, QString *error)
{
    const qsizetype equals = parameter.indexOf(u'=');
    axis->name = parameter.left(equals).trimmed();
    axis->values = equals < 0 ? QStringList() : parameter.mid(equals + 1).split(u',');
    for (QString &value : axis->values)
        value = value.trimmed();
    if (equals < 0 || axis->values.contains(QString())) {
        *error = QStringLiteral("--param attend NOM=V1,V2,... (reçu : %1)").arg(parameter);
        return false;
    }
    return true;
}

bool parseAxis(const QString &parameter, ScenarioAxis *axis, QString *error)
{
    if (!splitAxis(parameter, axis, error))
        return false;
    StreamSettings settings;
    int lineLength = 0;
    for (qsizetype i = 0; i < axis->values.size(); ++i) {
        const QString &value = axis->values.at(i);
        if (!applyAxisValue(axis->name, value, &settings, &lineLength, error))
            return false;
        for (qsizetype j = 0; j < i; ++j)
            if (sameAxisValue(axis->values.at(j), value)) {
                *error = QStringLiteral("--param %1 : « %2 » et « %3 » sont une même valeur")
                                 .arg(axis->name, axis->values.at(j), value);
                return false;
            }
    }
    return true;
}

// Refuses a scan the scenario's runs do not change with, which would give each value the same
// figures, and an option beside the scan of the setting it sets.
bool checkAxisUse(const ScenarioAxis &axis, const std::map<std::string, std::string> &values,
                  Scenario scenario, QString *error)
{
    if (!axisAppliesTo(axis.name, scenario)) {
        *error = QStringLiteral("--param %1 ne fait rien dans le scénario %2 : ce paramètre ne "
                                "vaut que pour le scénario stream")
                         .arg(axis.name, scenarioKey(scenario));
        return false;
    }
    for (const auto &[axisName, option] : axisOptions)
        if (axis.name == QLatin1StringView(axisName) && values.count(option)) {
            *error = QStringLiteral("--%1 ne fait rien avec --param %2, qui en donne les valeurs")
                             .arg(QString::fromUtf8(option), axis.name);
            return false;
        }
    return true;
}

bool readScenarioNumbers(std::map<std::string, std::string> &values, ScenarioSettings *scenario,
                         QString *error)
{
    StreamSettings &stream = scenario->stream;
    qint64 count = 0;
    auto fail = [&](const char *name, const QString &takes) {
        *error = QStringLiteral("--%1 attend %2 (reçu : %3)")
                         .arg(QString::fromUtf8(name), takes, optionText(values[name]));
        return false;
    };
    // The settings a --param axis scans too, read as its values are, with its bounds.
    int lineLength = 0;
    for (const char *name : {"rate", "batch", "cap"})
        if (values.count(name)
            && !applyAxisValue(QString::fromUtf8(name), optionText(values[name]), &stream,
                               &lineLength, error, QStringLiteral("--") + QString::fromUtf8(name)))
            return false;
    if (values.count("flush") && !readFraction(values["flush"], 1, 60000, &stream.flushMs))
        return fail("flush", QStringLiteral("un intervalle de 1 à 60000 ms"));
    if (values.count("duration") && !readFraction(values["duration"], 0.05, 3600, &stream.seconds))
        return fail("duration", QStringLiteral("une durée de 0,05 à 3600 secondes"));
    if (values.count("rounds")) {
        if (!readInteger(values["rounds"], 1, 1000, &count))
            return fail("rounds", QStringLiteral("un nombre de tours de 1 à 1000"));
        scenario->rounds = int(count);
    }
    if (values.count("producer")) {
        const QString producer = optionText(values["producer"]);
        if (producer != u"gui" && producer != u"thread")
            return fail("producer", QStringLiteral("gui ou thread"));
        stream.threadProducer = producer == u"thread";
    }
    return true;
}

// A person's parameter: one of the scenario's, each value one it takes, none twice; the text's
// size scanned is the text, which --size or a file would give too.
bool parsePersonAxis(std::map<std::string, std::string> &values, PersonScenario person,
                     bool textGiven, ScenarioAxis *axis, QString *error)
{
    if (!splitAxis(optionText(values["param"]), axis, error))
        return false;
    if (axis->name == u"size" && textGiven) {
        *error = QStringLiteral("--param size, --size et un fichier s'excluent : chaque valeur "
                                "est la taille d'un texte généré");
        return false;
    }
    for (qsizetype i = 0; i < axis->values.size(); ++i) {
        const QString &value = axis->values.at(i);
        PersonPoint point;
        if (!applyPersonAxisValue(person, axis->name, value, &point, error))
            return false;
        for (qsizetype j = 0; j < i; ++j)
            if (sameAxisValue(axis->values.at(j), value)) {
                *error = QStringLiteral("--param %1 : « %2 » et « %3 » sont une même valeur")
                                 .arg(axis->name, axis->values.at(j), value);
                return false;
            }
    }
    return true;
}

// What a person does takes the rounds and a parameter scanned: the settings of a stream would
// change nothing.
bool readPersonScenario(std::map<std::string, std::string> &values, PersonScenario person,
                        BenchOptions *options, QString *error)
{
    // The parser has refused every option that does nothing here.
    options->personScenario = person;
    options->person.scenario = person;
    const bool textGiven = values.count("size") || !options->file.empty();
    if (values.count("param")
        && !parsePersonAxis(values, person, textGiven, &options->person.axis, error))
        return false;
    qint64 rounds = 0;
    if (values.count("rounds")) {
        if (!readInteger(values["rounds"], 1, 1000, &rounds)) {
            *error = QStringLiteral("--rounds attend un nombre de tours de 1 à 1000 (reçu : %1)")
                             .arg(optionText(values["rounds"]));
            return false;
        }
        options->person.rounds = int(rounds);
    }
    return true;
}

} // namespace

QStringList streamWayKeys()
{
    QStringList keys;
    for (StreamWay way : allStreamWays())
        keys.append(streamWayKey(way));
    return keys;
}

bool readScenario(std::map<std::string, std::string> &values, BenchOptions *options,
                  QString *error)
{
    // Without --scenario, the parser has refused every option a scenario alone reads.
    options->scenarioGiven = values.count("scenario") != 0;
    if (!options->scenarioGiven)
        return true;
    ScenarioSettings &scenario = options->scenario;
    const QString name = optionText(values["scenario"]);
    if (const std::optional<PersonScenario> person = personScenarioOfKey(name))
        return readPersonScenario(values, *person, options, error);
    if (!scenarioKeys().contains(name)) {
        *error = QStringLiteral("--scenario attend %1 (reçu : %2)")
                         .arg((scenarioKeys() + personScenarioKeys()).join(QStringLiteral(", ")),
                              name);
        return false;
    }
    scenario.scenario = name == u"stream" ? Scenario::Stream : Scenario::Open;
    if (values.count("stream-ways")
        && !parseStreamWays(optionText(values["stream-ways"]), &scenario.ways, &options->notes,
                            error))
        return false;
    if (!readScenarioNumbers(values, &scenario, error))
        return false;
    scenario.stream.follow = values.count("follow") != 0;
    scenario.findRate = values.count("find-rate") != 0;
    return !values.count("param")
            || (parseAxis(optionText(values["param"]), &scenario.axis, error)
                && checkAxisUse(scenario.axis, values, scenario.scenario, error));
}
