/*
 * Turns the command line into a BenchOptions and builds the help from the same table.
 * parseBenchOptions first sorts the arguments into a map of option values and a list of positional
 * ones, learning from optionTable which names exist and which take a value. Only then does it read
 * the map, in a fixed order, so two different options may come in either order and a default can
 * depend on whether another option was given. The first failure puts a French message in error and
 * returns false, with options possibly filled in part.
 */
#include "options.h"

#include "controlcatalogue.h"
#include "textcodec.h"

#include <QStringList>

#include <map>

namespace {

constexpr qint64 largestText = 512LL * 1024 * 1024;
constexpr int mostRepeats = 1000;
constexpr int mostSweepSizes = 16;
constexpr int countedRepeats = 5;

struct OptionInfo
{
    const char *name;
    const char *value; // nullptr for a flag
    const char *help;
};

// The one list of accepted names, read by both the parser and the help. A value of nullptr makes
// an option a flag; otherwise it is the placeholder shown in the help, and the parser takes the
// next argument when there is no "=". An entry added here is accepted at once but has no effect
// until parseBenchOptions reads it by the same name. Defaults quoted in the help are plain text,
// tied to no constant.
const OptionInfo optionTable[] = {
        {"help", nullptr, "Affiche cette aide."},
        {"version", nullptr, "Affiche la version."},
        {"repeat", "N",
         "Remplissages chronométrés par voie (10 pour les voies ligne par ligne et les passages "
         "comme les boutons, 20 pour les voies en bloc)."},
        {"bulk-repeat", "N", "Remplissages chronométrés des voies en bloc (20, ou --repeat)."},
        {"precision", "P",
         "Ajoute des tours jusqu'à ce que chaque rapport ait une demi-largeur d'intervalle d'au "
         "plus P (0,01 : 1 %), ou jusqu'à --max-time."},
        {"max-time", "SECONDES", "Avec --precision, aucun tour ne commence au-delà (600)."},
        {"warmup", "N", "Remplissages d'échauffement par voie avant la comparaison (1)."},
        {"ways", "LISTE",
         "Voies à mesurer, séparées par des virgules, ou all : standard, maison, "
         "direct-chargement, "
         "direct-sept-etapes, direct-ajout (standard,maison)."},
        {"strategies", nullptr, "Toutes les voies, comme --ways all."},
        {"widgets", "LISTE",
         "Matrice : les voies sur chacun de ces widgets, séparés par des virgules, ou all "
         "(toutes les voies, sauf --ways)."},
        {"seed", "N", "Graine de l'ordre des voies et des intervalles (tirée au hasard sinon)."},
        {"size", "OCTETS", "Mesure un texte de test généré de cette taille au lieu d'un fichier."},
        {"format", "FORMAT", "Sortie : text, csv, json ou markdown (text)."},
        {"check", nullptr, "Évalue les cibles du projet ; statut 3 si l'une est manquée."},
        {"compare", nullptr,
         "Compare deux passages enregistrés en JSON : --compare ANCIEN NOUVEAU ; statut 4 si une "
         "voie a ralenti au-delà du seuil."},
        {"threshold", "FRACTION",
         "Avec --compare, le ralentissement dont tout l'intervalle doit passer au-delà pour "
         "échouer (0,05 : 5 %)."},
        {"sweep", nullptr, "Balaye les tailles de texte, écrit un CSV et un graphique PNG."},
        {"sweep-from", "OCTETS", "Première taille du balayage (262144)."},
        {"sweep-to", "OCTETS", "Dernière taille du balayage (4194304)."},
        {"output-dir", "DOSSIER", "Dossier des CSV et des graphiques (le dossier courant)."},
        {"counts", nullptr,
         "Compte aussi les instructions de chaque remplissage sous callgrind (valgrind), "
         "5 remplissages par voie sauf --repeat, sans les passages comme les boutons ; les temps "
         "sont alors ceux de callgrind."},
        {"quiet", nullptr, "N'affiche pas la progression."},
        {"display", nullptr, "Utilise l'écran réel au lieu de la plateforme offscreen de Qt."},
};

const OptionInfo *findOption(const std::string &name)
{
    for (const OptionInfo &option : optionTable)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Arguments stay as bytes and are decoded only for messages, numbers and lists of keys; the file
// and the output directory go into the options undecoded.
QString text(const std::string &bytes)
{
    return decodeAnsiText(bytes);
}

// On failure result is left alone, so a default survives a refused value. Both bounds are
// included, and an empty string fails in toLongLong.
bool readInteger(const std::string &value, qint64 minimum, qint64 maximum, qint64 *result)
{
    bool ok = false;
    const qint64 number = text(value).toLongLong(&ok);
    if (!ok || number < minimum || number > maximum)
        return false;
    *result = number;
    return true;
}

// A decimal number, with a point or a comma.
bool readFraction(const std::string &value, double minimum, double maximum, double *result)
{
    bool ok = false;
    const double number = text(value).replace(u',', u'.').toDouble(&ok);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!ok || !(number >= minimum && number <= maximum))
        return false;
    *result = number;
    return true;
}

// Without --format the options keep the format they came with. The count is tested before
// values["format"], because operator[] would insert the missing key. Names are matched exactly, so
// "CSV" is refused.
bool readFormat(std::map<std::string, std::string> &values, BenchOptions *options, QString *error)
{
    if (!values.count("format"))
        return true;
    const std::string &format = values["format"];
    if (format == "text")
        options->format = BenchOptions::Format::Text;
    else if (format == "csv")
        options->format = BenchOptions::Format::Csv;
    else if (format == "json")
        options->format = BenchOptions::Format::Json;
    else if (format == "markdown")
        options->format = BenchOptions::Format::Markdown;
    else {
        *error = QStringLiteral("--format attend text, csv, json ou markdown (reçu : %1)")
                         .arg(text(format));
        return false;
    }
    return true;
}

// The widgets named in a comma-separated list of keys, or "all", in the catalogue's order.
bool parseWidgets(const QString &list, QStringList *widgets, QString *error)
{
    QStringList known;
    for (const ControlBackend &backend : controlBackends())
        known.append(backend.key);
    // "all" counts only as the whole list; inside a longer one it is looked up as a key.
    if (list.trimmed() == QLatin1String("all")) {
        *widgets = known;
        return true;
    }
    // The parts are all checked before widgets is touched, the empty one left by a trailing comma
    // included.
    QStringList chosen;
    for (const QString &part : list.split(u',')) {
        const QString key = part.trimmed();
        if (!known.contains(key)) {
            *error = QStringLiteral("--widgets : widget inconnu ou absent de cette construction "
                                    "« %1 » (widgets : %2, ou all)")
                             .arg(key, known.join(QStringLiteral(", ")));
            return false;
        }
        chosen.append(key);
    }
    // Walking the catalogue rather than the request gives its order and drops duplicates: with a
    // catalogue of a, b, c, the list "c,a,c" gives a, c.
    widgets->clear();
    for (const QString &key : known)
        if (chosen.contains(key))
            widgets->append(key);
    return true;
}

} // namespace

QString benchHelpText()
{
    QString help = QStringLiteral(
            "Utilisation : lenteur-bench [options] [FICHIER]\n"
            "Mesure, sans fenêtre, le remplissage d'une vue riche ligne par ligne et en un seul "
            "chargement de flux, comme les boutons de Lenteur.\n\nOptions :\n");
    for (const OptionInfo &option : optionTable) {
        QString left = QStringLiteral("  --%1").arg(QLatin1String(option.name));
        if (option.name == std::string("help"))
            left = QStringLiteral("  -h, --help");
        if (option.value)
            left += u' ' + QLatin1String(option.value);
        // leftJustified pads but does not cut: "  --repeat N", 12 characters, gets 14 spaces,
        // while a left part over 26 would push its help to the right.
        help += left.leftJustified(26) + u' ' + QString::fromUtf8(option.help) + u'\n';
    }
    help += QStringLiteral("\nArguments :\n") + QStringLiteral("  FICHIER").leftJustified(26)
            + QStringLiteral(" Texte à mesurer (Yarto1Mo.txt à côté du programme par défaut).\n");
    return help;
}

bool parseBenchOptions(const std::vector<std::string> &arguments, BenchOptions *options,
                       QString *error)
{
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A lone "-" is a positional argument, and so is whatever follows "--", even when it
        // begins with a dash.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h") {
            values["help"];
            continue;
        }
        // Only "-h" has a short form: after a single dash the name is not looked up, so "-quiet"
        // ends as an unknown option.
        const size_t dashes = argument.compare(0, 2, "--") == 0 ? 2 : 1;
        std::string name = argument.substr(dashes);
        std::string value;
        // The first "=" splits, so "--output-dir=a=b" gives the value "a=b".
        const size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const OptionInfo *option = dashes == 2 ? findOption(name) : nullptr;
        if (!option) {
            *error = QStringLiteral("option inconnue : %1").arg(text(argument));
            return false;
        }
        if (!option->value && inlineValue) {
            *error = QStringLiteral("--%1 ne prend pas de valeur").arg(QLatin1String(option->name));
            return false;
        }
        if (option->value && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--%1 attend une valeur (%2)")
                                 .arg(QLatin1String(option->name), QLatin1String(option->value));
                return false;
            }
            // The next argument is taken whatever it looks like: "--repeat --quiet" makes
            // "--quiet" the value, which readCount then refuses.
            value = arguments[++i];
        }
        // A repeated option keeps its last value. Flags store an empty string, as only the key's
        // presence matters.
        values[option->name] = value;
    }
    // Presence is asked with count, since values[name] would create the key and make the option
    // look given afterwards.
    auto isSet = [&values](const char *name) { return values.count(name) != 0; };

    options->help = isSet("help");
    options->version = isSet("version");
    options->compare = isSet("compare");
    if (!readFormat(values, options, error))
        return false;
    if (isSet("threshold") && !readFraction(values["threshold"], 0, 10, &options->threshold)) {
        *error = QStringLiteral("--threshold attend une fraction de 0 à 10, 0.05 pour 5 % "
                                "(reçu : %1)")
                         .arg(text(values["threshold"]));
        return false;
    }
    // A comparison returns here with only the flags above, the format and the threshold read: the
    // measuring options are neither checked nor applied.
    if (options->compare) {
        if (positional.size() != 2) {
            *error = QStringLiteral(
                    "--compare attend deux fichiers JSON, l'ancien puis le nouveau");
            return false;
        }
        options->compared = positional;
        return true;
    }
    if (positional.size() > 1) {
        QStringList names;
        for (const std::string &name : positional)
            names.append(text(name));
        *error = QStringLiteral("un seul fichier à la fois (reçu : %1)").arg(names.join(u' '));
        return false;
    }
    if (!positional.empty())
        options->file = positional.front();

    // A count of refills, when the option is given.
    auto readCount = [&](const char *name, int minimum, int *count) {
        qint64 number = 0;
        // An option not given succeeds and leaves count as it was. For a given one, the bound of
        // mostRepeats keeps the later cast to int exact.
        if (!isSet(name))
            return true;
        if (!readInteger(values[name], minimum, mostRepeats, &number)) {
            *error = QStringLiteral("--%1 attend un entier de %2 à %3 (reçu : %4)")
                             .arg(QLatin1String(name))
                             .arg(minimum)
                             .arg(mostRepeats)
                             .arg(text(values[name]));
            return false;
        }
        *count = int(number);
        return true;
    };
    if (!readCount("repeat", 1, &options->repeat) || !readCount("warmup", 0, &options->warmup))
        return false;
    // --repeat also sets the bulk ways, and --bulk-repeat, read afterwards, overrides it: --repeat
    // 7 with --bulk-repeat 30, in either order, gives 7 and 30.
    if (isSet("repeat"))
        options->bulkRepeat = options->repeat;
    if (!readCount("bulk-repeat", 1, &options->bulkRepeat))
        return false;
    if (isSet("precision") && !readFraction(values["precision"], 1e-4, 1, &options->precision)) {
        *error = QStringLiteral("--precision attend une fraction de 0.0001 à 1, 0.01 pour 1 % "
                                "(reçu : %1)")
                         .arg(text(values["precision"]));
        return false;
    }
    if (isSet("max-time") && !readFraction(values["max-time"], 0, 86400, &options->maxSeconds)) {
        *error = QStringLiteral("--max-time attend un nombre de secondes de 0 à 86400 (reçu : %1)")
                         .arg(text(values["max-time"]));
        return false;
    }
    if (isSet("size")) {
        if (!options->file.empty()) {
            *error = QStringLiteral("--size et un fichier s'excluent");
            return false;
        }
        if (!readInteger(values["size"], 0, largestText, &options->size)) {
            *error = QStringLiteral("--size attend un nombre d'octets de 0 à %1 (reçu : %2)")
                             .arg(largestText)
                             .arg(text(values["size"]));
            return false;
        }
    }
    options->seedGiven = isSet("seed");
    if (options->seedGiven) {
        bool ok = false;
        options->seed = text(values["seed"]).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("--seed attend un entier positif (reçu : %1)")
                             .arg(text(values["seed"]));
            return false;
        }
    }
    // Set before --ways is read, so that --ways wins when both are given.
    if (isSet("strategies"))
        options->ways = allStrategies();
    options->waysGiven = isSet("ways") || isSet("strategies");
    if (isSet("ways") && !parseWays(text(values["ways"]), &options->ways, error))
        return false;
    if (isSet("widgets")) {
        if (!parseWidgets(text(values["widgets"]), &options->widgets, error))
            return false;
        // parseWidgets has already expanded "all" into keys, so this flag keeps such a request
        // apart from a list that names each one.
        options->allWidgets = text(values["widgets"]).trimmed() == QLatin1String("all");
        if (!options->waysGiven)
            options->ways = allStrategies();
    }
    options->display = isSet("display");
    options->check = isSet("check");
    options->quiet = isSet("quiet");
    options->counts = isSet("counts");
    // Counts do not move from one refill to the next: a few refills tell them.
    if (options->counts && !isSet("repeat"))
        options->repeat = countedRepeats;
    // --counts alone gives 5 and 5, --counts --bulk-repeat 8 gives 5 and 8, and --counts --repeat
    // 9 gives 9 and 9.
    if (options->counts && !isSet("repeat") && !isSet("bulk-repeat"))
        options->bulkRepeat = countedRepeats;
    options->sweep = isSet("sweep");
    // The last test uses both bounds, given or default, so a --sweep-from above the default end is
    // refused when --sweep-to is absent. All this is checked without --sweep too.
    if ((isSet("sweep-from")
         && !readInteger(values["sweep-from"], 1, largestText, &options->sweepFrom))
        || (isSet("sweep-to")
            && !readInteger(values["sweep-to"], 1, largestText, &options->sweepTo))
        || options->sweepFrom > options->sweepTo) {
        *error = QStringLiteral("--sweep-from et --sweep-to attendent des tailles de 1 à %1 "
                                "octets, la première au plus égale à la seconde")
                         .arg(largestText);
        return false;
    }
    // Sizes double from the first while they do not pass the last: 262144 to 4194304 makes 5, and
    // 1 to 65535 makes 16, the most accepted, where 65536 would make 17. From 0 the loop would
    // never end, hence the minimum of 1 above.
    qint64 sizes = 0;
    for (qint64 size = options->sweepFrom; size <= options->sweepTo; size *= 2)
        ++sizes;
    if (sizes > mostSweepSizes) {
        *error = QStringLiteral("le balayage irait sur %1 tailles, %2 au plus")
                         .arg(sizes)
                         .arg(mostSweepSizes);
        return false;
    }
    if (isSet("output-dir"))
        options->outputDirectory = values["output-dir"];
    return true;
}
