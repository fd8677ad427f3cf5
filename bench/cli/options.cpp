/*
 * Turns the command line into a BenchOptions, or into one French error line. One table of options
 * feeds the parser, the help and, through benchOptionTable, the manual page. Parsing goes in two
 * passes: the arguments are first collected into a map by long name, then refuseIneffective
 * rejects options that the chosen mode would ignore, and only then are values read and checked.
 * Later readings depend on earlier ones, since --repeat, --widgets and --counts each set defaults
 * that a more precise option keeps or replaces. The mode table gives the modes their French names
 * and ties each scenario key to its mode.
 */
#include "options.h"

#include "controlcatalogue.h"
#include "optionvalues.h"
#include "probetable.h"
#include "scenariooptions.h"
#include "textcodec.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// In bytes, 536870912. It bounds --size and both ends of a sweep, which also keeps the doubling of
// sizes far from overflow.
constexpr qint64 largestText = 512LL * 1024 * 1024;
// The upper bound shared by --repeat, --bulk-repeat and --warmup.
constexpr int mostRepeats = 1000;
// Sizes double from one to the next, so sixteen of them span a factor of 32768 between the first
// and the last.
constexpr int mostSweepSizes = 16;
// The repeats of a --counts run when none are given; the option's own help text reads this
// constant too.
constexpr int countedRepeats = 5;
// A matrix of more widgets than this repeats its bulk ways fewer times and stops its slow ways
// sooner, unless told otherwise.
constexpr qsizetype largeMatrixWidgets = 10;
constexpr int largeMatrixBulkRepeats = 10;
// In seconds. The further text of --slow-limit states this value, the 10 repeats and the 10
// widgets as plain words, so changing one of these constants means changing that text too.
constexpr double largeMatrixSlowLimit = 4;

// The keys --format takes.
struct FormatInfo
{
    const char *key;
    BenchOptions::Format format;
};

// The parser, the list of choices in the help and the default shown there read these same rows, so
// a new format is accepted and documented by adding one.
const FormatInfo formatTable[] = {
        {"text", BenchOptions::Format::Text},
        {"csv", BenchOptions::Format::Csv},
        {"json", BenchOptions::Format::Json},
        {"markdown", BenchOptions::Format::Markdown},
};

QStringList formatKeys()
{
    QStringList keys;
    for (const FormatInfo &format : formatTable)
        keys.append(QLatin1String(format.key));
    return keys;
}

QString formatKey(BenchOptions::Format format)
{
    // The reverse of readFormat's lookup, used to show the default. A format without a row gives a
    // null string, and the help would then show empty parentheses.
    for (const FormatInfo &info : formatTable)
        if (info.format == format)
            return QLatin1String(info.key);
    return QString();
}

QStringList wayKeys(const std::vector<Way> &ways)
{
    QStringList keys;
    for (Way way : ways)
        keys.append(wayKey(way));
    return keys;
}

// Those of this build: a help that named a widget the build left out would offer what it refuses.
// This process's own widgets first, then those its probes measure.
QStringList widgetKeys()
{
    // The order matters beyond the help: parseWidgets returns the chosen widgets in it, whatever
    // order the user typed.
    QStringList keys;
    for (const ControlBackend &backend : controlBackends())
        keys.append(backend.key);
    for (const ProbeInfo &probe : probes())
        keys.append(probe.key);
    return keys;
}

// The modes an option's row names most: the refill runs, and every scenario.
constexpr BenchModes refills = BenchMode::Refill | BenchMode::Matrix;
// A new scenario needs its mode here as well as a row in modeTable: without it, the options shared
// by the scenarios, such as --size or --rounds, would be refused in that scenario.
constexpr BenchModes scenarios = BenchMode::Stream | BenchMode::Open | BenchMode::Type
        | BenchMode::Scroll | BenchMode::Search | BenchMode::Edit | BenchMode::Resize
        | BenchMode::Start;

// Each row fills exactly one of scenario and name. benchModesText tells the two kinds apart by the
// null scenario and then converts the other field without a test.
struct ModeInfo
{
    BenchMode mode;
    const char *scenario; // the --scenario key that runs it; null for a mode of another option
    const char *name; // in French, for an error; null for a scenario, named by its key
};

// The order of the rows is the order in which benchModesText lists modes in errors and in the
// manual.
const ModeInfo modeTable[] = {
        {BenchMode::Refill, nullptr, "un passage de remplissages sur le widget de la fenêtre"},
        {BenchMode::Matrix, nullptr, "une matrice (--widgets)"},
        {BenchMode::Sweep, nullptr, "un balayage (--sweep)"},
        {BenchMode::Stream, "stream", nullptr},
        {BenchMode::Open, "open", nullptr},
        {BenchMode::Type, "type", nullptr},
        {BenchMode::Scroll, "scroll", nullptr},
        {BenchMode::Search, "search", nullptr},
        {BenchMode::Edit, "edit", nullptr},
        {BenchMode::Resize, "resize", nullptr},
        {BenchMode::Start, "start", nullptr},
        {BenchMode::Compare, nullptr, "une comparaison (--compare)"},
        {BenchMode::Answer, nullptr, "la réponse (--answer)"},
};

// "a", "a et b", "a, b et c".
QString listText(const QStringList &items)
{
    // No item gives an empty string and one item gives itself; the "et" below needs at least two.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ")
            + items.last();
}

// A number as French readers write it.
QString decimalText(double number)
{
    // QString::number ignores the locale and writes a point, so the replacement is enough: 0.05
    // gives "0,05". It keeps six significant digits.
    return QString::number(number).replace(u'.', u',');
}

// Defaults are read from a fresh BenchOptions, so that the texts cannot drift from the parser's.
const BenchOptionInfo optionTable[] = {
        {.name = "help", .shortName = 'h', .help = "Affiche l'aide"},
        {.name = "version", .help = "Affiche la version"},
        {.name = "repeat",
         .value = "N",
         .help = "Remplissages chronométrés de chaque voie ligne par ligne et de chaque passage "
                 "comme les boutons ; donné seul, des voies en bloc aussi",
         .defaultValue = [] { return QString::number(BenchOptions().repeat); },
         .modes = refills},
        {.name = "bulk-repeat",
         .value = "N",
         .help = "Remplissages chronométrés de chaque voie en bloc, sauf --repeat seul",
         .defaultValue = [] { return QString::number(BenchOptions().bulkRepeat); },
         .modes = refills},
        {.name = "slow-limit",
         .value = "SECONDES",
         .help = "Un remplissage plus long, jusqu'à l'affichage, est le dernier de sa voie ; dans "
                 "une matrice, un remplissage ligne par ligne s'y arrête, et ses temps sont des "
                 "bornes",
         .more = "Dans une matrice de plus de 10 widgets, 4 s par défaut, et les voies en bloc "
                 "s'y répètent 10 fois, sauf --repeat ou --bulk-repeat.",
         .defaultValue = [] { return decimalText(BenchOptions().slowLimit); },
         .modes = refills},
        {.name = "precision",
         .value = "P",
         .help = "Ajoute des tours jusqu'à ce que chaque rapport ait une demi-largeur d'intervalle "
                 "d'au plus P (0,01 : 1 %), ou jusqu'à --max-time",
         .more = "L'intervalle est celui à 95 % du rapport, de part et d'autre de lui ; le "
                 "rapport dit la précision atteinte.",
         .modes = refills},
        {.name = "max-time",
         .value = "SECONDES",
         .help = "Avec --precision, aucun tour ne commence au-delà",
         .defaultValue = [] { return decimalText(BenchOptions().maxSeconds); },
         .modes = refills,
         .needs = "precision"},
        {.name = "warmup",
         .value = "N",
         .help = "Remplissages d'échauffement par voie avant la comparaison",
         .more = "Le rapport les donne à part.",
         .defaultValue = [] { return QString::number(BenchOptions().warmup); },
         .modes = refills},
        {.name = "ways",
         .value = "LISTE",
         .help = "Voies à mesurer, séparées par des virgules, ou all : %1",
         .more = "Avec --widgets, toutes les voies sauf --ways.",
         .defaultValue = [] { return wayKeys(BenchOptions().ways).join(u','); },
         .choices = [] { return wayKeys(allWays()); },
         .modes = refills},
        {.name = "strategies",
         .help = "Toutes les voies, comme --ways all",
         .modes = refills,
         .overriddenBy = "ways"},
        {.name = "widgets",
         .value = "LISTE",
         .help = "Matrice : les voies sur chacun de ces widgets, séparés par des virgules, ou "
                 "all : %1 ; toutes les voies, sauf --ways",
         .more = "Ce sont ceux que la construction contient ; all laisse de côté, avec la "
                 "raison, celui que le processus ne peut créer, comme GTK sans écran. Avec "
                 "--output-dir, écrit lenteur-matrice.png, et avec --sweep un balayage par "
                 "widget, lenteur-sweep-CLÉ.csv et .png.",
         .choices = widgetKeys,
         .modes = BenchMode::Matrix | scenarios},
        {.name = "seed",
         .value = "N",
         .help = "Graine de l'ordre des voies et des intervalles (tirée au hasard sinon)",
         .more = "Le rapport donne la graine tirée.",
         .modes = refills},
        {.name = "size",
         .value = "OCTETS",
         .help = "Mesure un texte de test généré de cette taille au lieu d'un fichier",
         .modes = refills | scenarios},
        {.name = "format",
         .value = "FORMAT",
         .help = "Sortie : %1",
         .more = "csv donne une ligne par remplissage, json tout le passage sous le schéma "
                 "lenteur-bench/4, markdown des tableaux prêts à coller dans une revue, d'un "
                 "passage comme d'une comparaison.",
         .defaultValue = [] { return formatKey(BenchOptions().format); },
         .choices = formatKeys},
        {.name = "check",
         .help = "Évalue les cibles du projet ; statut 3 si l'une est manquée",
         .modes = refills},
        {.name = "compare",
         .help = "Compare deux passages enregistrés en JSON : --compare ANCIEN NOUVEAU ; statut "
                 "4 si une voie a ralenti au-delà du seuil",
         .more = "Voie par voie, la variation du temps réel médian avec son intervalle à 95 %, et "
                 "un verdict : plus rapide, plus lente ou sans changement significatif. Deux "
                 "passages de textes ou de schémas différents sont refusés, comme deux passages "
                 "de contextes différents sans --allow-different-context ; les versions des "
                 "bibliothèques et du système qui diffèrent sont dites, sans refus.",
         .modes = BenchMode::Compare},
        {.name = "answer",
         .help = "La réponse tirée de passages de scénarios enregistrés en JSON : --answer "
                 "FICHIER...",
         .more = "Pour un journal, un éditeur de gros fichiers, la sortie d'un terminal et un "
                 "champ de formulaire, les widgets et voies à 10 % du meilleur dans le passage "
                 "qui le mesure, avec leur chiffre et leurs réglages : un flux non suivi pour un "
                 "journal, suivi pour un terminal ; une ouverture, un défilement ou une frappe "
                 "dans 64 Kio ou plus pour un éditeur ; une frappe dans moins pour un champ.",
         .modes = BenchMode::Answer},
        {.name = "threshold",
         .value = "FRACTION",
         .help = "Avec --compare, le ralentissement dont tout l'intervalle doit passer au-delà "
                 "pour échouer",
         .defaultValue = [] { return decimalText(BenchOptions().threshold); },
         .modes = BenchMode::Compare},
        {.name = "allow-different-context",
         .help = "Avec --compare, compare quand même deux passages de plateformes Qt, d'échelles "
                 "d'écran ou de polices différentes, avec un avertissement",
         .more = "Sans elle, deux passages que séparent la plateforme (offscreen ou xcb), "
                 "le rapport de pixels ou le DPI logique de l'écran, QT_SCALE_FACTOR, "
                 "QT_SCREEN_SCALE_FACTORS ou la police des vues sont refusés, statut 1 : ils "
                 "n'ont pas peint le même travail. Un passage enregistré sans ces clés est "
                 "comparé, avec un avertissement. Avec elle, des widgets dessinés sur deux "
                 "plateformes sont signalés au-dessus des chiffres, dans chaque format.",
         .modes = BenchMode::Compare},
        {.name = "allow-missing-ways",
         .help = "Avec --compare, ne fait pas échouer la comparaison pour une voie de l'ancien "
                 "passage absente du nouveau",
         .more = "Sans elle, une voie d'un widget que l'ancien passage a mesurée et que le nouveau "
                 "n'a pas est nommée dans le rapport et sur la sortie d'erreur, et la comparaison "
                 "échoue, statut 4 : une voie perdue ne se voit pas autrement. Avec elle, la voie "
                 "est nommée de même, et seul un ralentissement fait échouer la comparaison.",
         .modes = BenchMode::Compare},
        {.name = "sweep",
         .help = "Balaye les tailles de texte ; avec --output-dir, écrit lenteur-sweep.csv et "
                 "lenteur-sweep.png",
         .more = "Des textes générés, de --sweep-from à --sweep-to en doublant la taille.",
         .modes = refills},
        {.name = "sweep-from",
         .value = "OCTETS",
         .help = "Première taille du balayage",
         .defaultValue = [] { return QString::number(BenchOptions().sweepFrom); },
         .modes = BenchMode::Sweep},
        {.name = "sweep-to",
         .value = "OCTETS",
         .help = "Dernière taille du balayage",
         .defaultValue = [] { return QString::number(BenchOptions().sweepTo); },
         .modes = BenchMode::Sweep},
        {.name = "output-dir",
         .value = "DOSSIER",
         .help = "Dossier où écrire les graphiques et les CSV des balayages",
         .more = "Sans elle, un passage n'écrit aucun fichier : le rapport seul, sur la sortie "
                 "standard. Chaque fichier est écrit à côté de son nom puis renommé à sa place ; "
                 "un lien symbolique à sa place est refusé avant le premier remplissage.",
         .defaultValue = [] { return QStringLiteral("aucun, pas de fichier"); },
         .modes = BenchMode::Matrix | BenchMode::Sweep | scenarios},
        {.name = "counts",
         .help = "Compte aussi les instructions de chaque remplissage sous callgrind (valgrind), "
                 "sans les passages comme les boutons ; les temps sont alors ceux de callgrind",
         .more = "Le programme se relance sous valgrind --tool=callgrind, qui ne compte que "
                 "pendant les remplissages chronométrés, et chaque rapport est aussi donné en "
                 "instructions. Sans valgrind, statut 1.",
         .defaultValue = [] {
             // Filled in from the constant that the parser applies, so the text follows a change
             // of it.
             return QStringLiteral("%1 remplissages par voie sauf --repeat ou --bulk-repeat")
                     .arg(countedRepeats);
         },
         .modes = refills},
        {.name = "scenario",
         .value = "NOM",
         .help = "Un scénario d'application au lieu de la comparaison des remplissages : %1",
         .more = "stream : des lignes arrivent au débit --rate, par lots, dans la vue qui les "
                 "ajoute à mesure, et chaque lot est mesuré de son arrivée à sa peinture ; open : "
                 "le fichier ouvert dans une vue neuve par son chargement en un appel, jusqu'à "
                 "la première peinture, la mise en page entière et le saut à la fin, puis la vue "
                 "vidée et détruite. Ce que fait une personne, par le serveur X (XTEST, DAMAGE), "
                 "jusqu'à l'écran : type : des touches au début, au milieu, à la fin ; scroll : "
                 "ligne, page, molette, glisser, Ctrl+Fin ; search : la recherche du widget "
                 "(suivante et toutes, littérale, sans la casse, expression régulière) ; edit : "
                 "collages de 100 Kio et 1 Mio par le presse-papiers et leur annulation, des "
                 "caractères à des places tirées au sort et en tête, tout sélectionner, "
                 "supprimer ; resize : la largeur réduite de moitié et rendue, le retour à la "
                 "ligne ôté et remis, la police agrandie ; start : un processus neuf jusqu'à la "
                 "première peinture du fichier, et sa mémoire. Sur chaque widget de --widgets, "
                 "par tours (--rounds) ; avec --output-dir, écrit lenteur-scenario-NOM.png.",
         .choices = [] { return scenarioKeys() + personScenarioKeys(); },
         .modes = scenarios},
        {.name = "stream-ways",
         .value = "LISTE",
         .help = "Avec --scenario stream, les voies d'ajout, séparées par des virgules : %1",
         .defaultValue = [] { return streamWayKeys().join(u','); },
         .choices = streamWayKeys,
         .modes = BenchMode::Stream},
        {.name = "rate",
         .value = "LIGNES",
         .help = "Avec --scenario stream, lignes par seconde",
         .defaultValue = [] { return decimalText(StreamSettings().rate); },
         .modes = BenchMode::Stream},
        {.name = "batch",
         .value = "N",
         .help = "Avec --scenario stream, lignes par lot, au lieu d'un lot toutes les --flush ms",
         .modes = BenchMode::Stream},
        {.name = "flush",
         .value = "MS",
         .help = "Avec --scenario stream, l'intervalle de la minuterie qui ajoute ce qui est "
                 "arrivé",
         .defaultValue = [] { return decimalText(StreamSettings().flushMs); },
         .modes = BenchMode::Stream,
         .overriddenBy = "batch"},
        {.name = "producer",
         .value = "QUI",
         .help = "Avec --scenario stream, d'où viennent les lots : gui (une minuterie du fil de "
                 "l'interface) ou thread (un fil de travail, par signaux en file)",
         .defaultValue = [] { return QStringLiteral("gui"); },
         .modes = BenchMode::Stream},
        {.name = "duration",
         .value = "SECONDES",
         .help = "Avec --scenario stream, la durée mesurée de chaque flux, après sa mise en "
                 "régime",
         .defaultValue = [] { return decimalText(StreamSettings().seconds); },
         .modes = BenchMode::Stream},
        {.name = "cap",
         .value = "N",
         .help = "Avec --scenario stream, lignes gardées au plus (maximumBlockCount là où le "
                 "widget en a un, sinon les premières retirées à chaque lot, dans son coût), 0 "
                 "pour toutes",
         .more = "Les lots d'avant que la vue en tienne autant, sa mise en régime, arrivent au "
                 "débit comme les autres mais ne sont dans aucune figure : --cap / --rate "
                 "secondes de plus par flux.",
         .defaultValue = [] { return QString::number(StreamSettings().cap); },
         .modes = BenchMode::Stream},
        {.name = "follow",
         .help = "Avec --scenario stream, la vue défile jusqu'à la fin après chaque lot",
         .modes = BenchMode::Stream},
        {.name = "find-rate",
         .help = "Avec --scenario stream, cherche aussi par dichotomie le plus haut débit où le "
                 "95e centile de latence reste sous une image (16,7 ms) tout le flux",
         .modes = BenchMode::Stream},
        {.name = "param",
         .value = "NOM=V1,V2",
         .help = "Avec --scenario, balaye un paramètre : %1",
         .more = "line-length (caractères par ligne), batch, rate, wrap (on, off), font (mono, "
                 "prop), highlight (on, off), cap, follow (on, off) ; un tableau et un "
                 "graphique du coût selon la valeur, par widget et par voie. Avec les scénarios "
                 "d'une personne : size (octets du texte généré, ou 1M, 5M, 20M), line-length, "
                 "wrap, highlight, font, burst (type : touches par rafale), edits (edit : "
                 "caractères à des places tirées au sort et en tête), renderer (GSK_RENDERER, "
                 "chaque valeur dans un lenteur-bench à elle).",
         .choices = axisNames,
         .modes = scenarios},
        {.name = "rounds",
         .value = "N",
         .help = "Avec --scenario, tours de chaque widget, voie et valeur",
         .defaultValue = [] { return QString::number(ScenarioSettings().rounds); },
         .modes = scenarios},
        {.name = "keep-mismatched",
         .help = "Garde les rapports d'un widget qui n'a pas relu le texte chargé",
         .more = "Sans elle, les temps d'un tel widget, qui sont ceux d'un autre texte, sont "
                 "donnés sans ses rapports.",
         .modes = refills},
        {.name = "quiet", .help = "N'affiche pas la progression", .modes = refills | scenarios},
        {.name = "display",
         .help = "Dessine tous les widgets du passage sur le serveur X que nomme DISPLAY, en xcb",
         .more = "Sans elle, un passage de widgets Qt seuls dessine sur la plateforme offscreen "
                 "de Qt, et un passage qui dessine un widget demandant un serveur X (GTK, VTE, "
                 "une sonde hors Qt 5) dessine tous ses widgets, ceux de Qt compris, sur un Xvfb "
                 "que lenteur-bench lance lui-même et arrête en finissant (paquet xvfb). Le "
                 "contexte du rapport dit où le passage a dessiné, et chaque widget sa "
                 "plateforme. Sans écran accessible, statut 1.",
         .modes = refills | scenarios},
};

// The option an argument names: a long name after "--", a short one after "-".
const BenchOptionInfo *findOption(const std::string &name, bool isShort)
{
    // A short name must be the whole argument: "-h" matches, while "-help" has four letters and is
    // unknown, and "--h" is compared with the long names only. Short flags therefore cannot be
    // grouped.
    for (const BenchOptionInfo &option : optionTable)
        if (isShort ? name.size() == 1 && name[0] == option.shortName : name == option.name)
            return &option;
    return nullptr;
}

// What the command line runs, in the order the program picks: --answer, --compare, a scenario,
// then the refills. None where --scenario names no scenario, which its reader refuses.
BenchModes lineModes(const std::map<std::string, std::string> &values)
{
    // With both --answer and --compare given, the line is in answer mode, where the row of
    // --compare does not apply, so refuseIneffective rejects the pair.
    if (values.count("answer"))
        return BenchMode::Answer;
    if (values.count("compare"))
        return BenchMode::Compare;
    if (values.count("scenario")) {
        // An unknown scenario gives no mode at all. refuseIneffective then lets the line pass, so
        // the user reads that the name is wrong instead of a complaint about some other option.
        const std::optional<BenchMode> mode = scenarioMode(optionText(values.at("scenario")));
        return mode ? BenchModes(*mode) : BenchModes();
    }
    // A sweep is added to the refill run or the matrix and does not replace it: --widgets with
    // --sweep gives Matrix and Sweep together, so options of either kind are accepted.
    BenchModes modes = values.count("widgets") ? BenchMode::Matrix : BenchMode::Refill;
    if (values.count("sweep"))
        modes |= BenchMode::Sweep;
    return modes;
}

// Refuses the first option, in the table's order, that would change nothing in the run: given in
// a mode its row does not name, without the option it needs, or beside one that decides for it.
bool refuseIneffective(const std::map<std::string, std::string> &values, QString *error)
{
    const BenchModes modes = lineModes(values);
    if (!modes)
        return true;
    // The null test lets rows without an overriding option go through the same call.
    auto given = [&values](const char *name) { return name && values.count(name) != 0; };
    // Going by the table and not by the map makes the reported option independent of the order
    // typed, and stable when several are wrong.
    for (const BenchOptionInfo &option : optionTable) {
        if (!given(option.name))
            continue;
        const QString name = QString::fromUtf8(option.name);
        // One mode in common is enough. --rate without --scenario has none, since its row names
        // Stream and the line is in Refill. The message leaves Sweep out of the line's modes, so a
        // swept run is named by what it sweeps, the window's widget or the matrix.
        if (!(option.modes & modes)) {
            *error = QStringLiteral("--%1 ne fait rien dans %2 : elle ne vaut que pour %3")
                             .arg(name, benchModesText(modes & ~BenchModes(BenchMode::Sweep)),
                                  benchModesText(option.modes));
            return false;
        }
        // For example, --max-time without --precision, which has no added rounds to stop.
        if (option.needs && !given(option.needs)) {
            *error = QStringLiteral("--%1 ne fait rien sans --%2")
                             .arg(name, QString::fromUtf8(option.needs));
            return false;
        }
        // For example, --flush beside --batch, or --strategies beside --ways: the second decides,
        // so the first would be ignored in silence.
        if (given(option.overriddenBy)) {
            *error = QStringLiteral("--%1 ne fait rien avec --%2")
                             .arg(name, QString::fromUtf8(option.overriddenBy));
            return false;
        }
    }
    return true;
}

bool readFormat(std::map<std::string, std::string> &values, BenchOptions *options, QString *error)
{
    // Without the option, the default that BenchOptions was built with stays in place.
    if (!values.count("format"))
        return true;
    // The key is known to be there, so this lookup adds nothing to the map.
    const std::string &format = values["format"];
    for (const FormatInfo &info : formatTable) {
        if (format == info.key) {
            options->format = info.format;
            return true;
        }
    }
    *error = QStringLiteral("--format attend %1 (reçu : %2)")
                     .arg(formatKeys().join(QStringLiteral(", ")), optionText(format));
    return false;
}

// The widgets named in a comma-separated list of keys, or "all", in the catalogue's order.
bool parseWidgets(const QString &list, QStringList *widgets, QString *error)
{
    // Spaces around a key are dropped, and a key typed twice counts once. "all" is understood only
    // as the whole list; as one part among others it is looked up like any key, and so is the
    // empty part a trailing comma leaves.
    const QStringList known = widgetKeys();
    if (list.trimmed() == QLatin1String("all")) {
        *widgets = known;
        return true;
    }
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
    // The output is touched only once every part has been recognised, so a refused list leaves it
    // as it was. Filtering the known keys, instead of copying the typed ones, gives the
    // catalogue's order and removes duplicates: "b,a,b" gives a then b if the catalogue has them
    // so.
    widgets->clear();
    for (const QString &key : known)
        if (chosen.contains(key))
            widgets->append(key);
    return true;
}

} // namespace

QString BenchOptionInfo::summary() const
{
    // A row with choices must hold %1 in its help, where the list goes. The default is appended
    // after that substitution, in parentheses, and the full stop comes last, so the texts in the
    // table carry none at their end.
    QString line = QString::fromUtf8(help);
    if (choices)
        line = line.arg(choices().join(QStringLiteral(", ")));
    if (defaultValue)
        line += QStringLiteral(" (%1)").arg(defaultValue());
    return line + u'.';
}

QString BenchOptionInfo::scope() const
{
    // For --max-time two limits are joined: it is refused elsewhere than in a refill run or a
    // matrix, or without --precision.
    QStringList limits;
    // An option that chooses its mode (--compare, --answer) would be said to be refused outside
    // itself: it is refused beside another that chooses, as the parser says.
    const QString where = benchModesText(modes);
    // ~modes is zero for an option that applies in every mode, which has no limit to state. The
    // search for the option's own name in parentheses finds "(--compare)" in the text of
    // --compare's mode, and "(--widgets)" in that of --widgets, so neither is described as refused
    // outside itself. It depends on how the names in modeTable are written.
    if (~modes && !where.contains(QStringLiteral("(--%1)").arg(QString::fromUtf8(name))))
        limits.append(QStringLiteral("ailleurs que dans %1").arg(where));
    // Unlike the modes, these two limits are stated for each row that has them.
    if (needs)
        limits.append(QStringLiteral("sans --%1").arg(QString::fromUtf8(needs)));
    if (overriddenBy)
        limits.append(QStringLiteral("avec --%1").arg(QString::fromUtf8(overriddenBy)));
    return limits.isEmpty() ? QString()
                            : QStringLiteral("Refusée %1 : elle n'y changerait rien.")
                                      .arg(limits.join(QStringLiteral(", ou ")));
}

std::span<const BenchOptionInfo> benchOptionTable()
{
    // The span views the table itself, which lives as long as the program, so callers may keep
    // pointers to its rows.
    return optionTable;
}

std::optional<BenchMode> scenarioMode(const QString &key)
{
    // Rows of modes chosen by another option have a null scenario and are skipped, so a key can
    // never select Compare or Matrix from here.
    for (const ModeInfo &info : modeTable)
        if (info.scenario && key == QLatin1StringView(info.scenario))
            return info.mode;
    return std::nullopt;
}

QString benchModesText(BenchModes modes)
{
    // The scenarios are gathered into a single part, placed where the first of them stands. Matrix
    // and Stream together give "une matrice (--widgets) et le scénario stream"; with Open too, the
    // end becomes "les scénarios stream, open".
    QStringList parts;
    QStringList scenarioNames;
    // Negative until a scenario has been met; then the index in parts of the one entry they share.
    qsizetype scenarioPart = -1;
    for (const ModeInfo &info : modeTable) {
        if (!modes.testFlag(info.mode))
            continue;
        if (!info.scenario) {
            parts.append(QString::fromUtf8(info.name));
            continue;
        }
        if (scenarioPart < 0) {
            scenarioPart = parts.size();
            // An empty entry holds the place, since its text needs all the names and its singular
            // or plural depends on their count.
            parts.append(QString());
        }
        scenarioNames.append(QString::fromUtf8(info.scenario));
    }
    if (scenarioPart >= 0)
        parts[scenarioPart] = (scenarioNames.size() == 1 ? QStringLiteral("le scénario ")
                                                         : QStringLiteral("les scénarios "))
                + scenarioNames.join(QStringLiteral(", "));
    return listText(parts);
}

QString benchHelpText()
{
    // Width of the left column, to which one space is added. The longest entry,
    // --allow-different-context with its indent, takes 27 characters; a longer one would not be
    // cut but would push its own description to the right.
    constexpr int column = 28;
    QString help = QStringLiteral(
            "Utilisation : lenteur-bench [options] [FICHIER]\n"
            "              lenteur-bench --compare ANCIEN.json NOUVEAU.json [options]\n"
            "Mesure, sans fenêtre, le remplissage d'une vue riche ligne par ligne et en un seul "
            "chargement de flux, comme les boutons de Lenteur.\n\nOptions :\n");
    for (const BenchOptionInfo &option : optionTable) {
        QString left = QStringLiteral("  ");
        if (option.shortName)
            left += QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName));
        left += QStringLiteral("--%1").arg(QString::fromUtf8(option.name));
        if (option.value)
            left += u' ' + QString::fromUtf8(option.value);
        // Only the summary is shown here; the further text and the scope of a row are left to the
        // manual page.
        help += left.leftJustified(column) + u' ' + option.summary() + u'\n';
    }
    help += QStringLiteral("\nArguments :\n") + QStringLiteral("  FICHIER").leftJustified(column)
            + QStringLiteral(" Texte à mesurer (Yarto1Mo.txt à côté du programme par défaut).\n");
    return help;
}

bool parseBenchOptions(const std::vector<std::string> &arguments, BenchOptions *options,
                       QString *error)
{
    // Values are kept by long name, so -h and --help share one entry and giving both is caught as
    // a repetition.
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // Starts at 1 because the first argument is the program's own name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // An empty argument and a lone "-" are positional, as is whatever follows "--", which lets
        // a file name start with a dash. The empty one is kept here so that it can be refused by
        // name further down.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t dashes = argument.compare(0, 2, "--") == 0 ? 2 : 1;
        std::string name = argument.substr(dashes);
        std::string value;
        // The first equals sign separates name and value, so --param=rate=100,200 gives the name
        // param and the value rate=100,200.
        const size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // Looked up before the value is taken, since only the row tells whether the next argument
        // belongs to this option.
        const BenchOptionInfo *option = findOption(name, dashes == 1);
        if (!option) {
            *error = QStringLiteral("option inconnue : %1").arg(optionText(argument));
            return false;
        }
        // Without this, --quiet=no would be taken as --quiet.
        if (!option->value && inlineValue) {
            *error = QStringLiteral("--%1 ne prend pas de valeur")
                             .arg(QString::fromUtf8(option->name));
            return false;
        }
        // "--size=" gives an empty inline value and does not reach this branch: the value's own
        // reader judges it.
        if (option->value && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--%1 attend une valeur (%2)")
                                 .arg(QString::fromUtf8(option->name),
                                      QString::fromUtf8(option->value));
                return false;
            }
            // The next argument is taken whatever it looks like, a leading dash included:
            // --output-dir -x names the folder -x. Moving i forward keeps it from being read again
            // as an option or a file.
            value = arguments[++i];
        }
        // The last of two values would win without a word, and a flag given twice is a slip too.
        if (values.count(option->name)) {
            *error = QStringLiteral("--%1 est donnée plus d'une fois")
                             .arg(QString::fromUtf8(option->name));
            return false;
        }
        // A flag is stored with an empty value; it is its presence in the map that counts.
        values[option->name] = value;
    }
    // Comes before any value is read, so an option that has no effect is reported as such even
    // when its value is also wrong. It also precedes --help, which does not excuse the rest of the
    // line.
    if (!refuseIneffective(values, error))
        return false;
    auto isSet = [&values](const char *name) { return values.count(name) != 0; };

    // The flags, the format and the threshold are read ahead of the early returns for --answer and
    // --compare, which would otherwise leave without them.
    options->help = isSet("help");
    options->version = isSet("version");
    options->compare = isSet("compare");
    options->answer = isSet("answer");
    options->allowDifferentContext = isSet("allow-different-context");
    options->allowMissingWays = isSet("allow-missing-ways");
    if (!readFormat(values, options, error))
        return false;
    // The same pattern serves the options below: the reader is called only when the option is
    // given, so an absent one keeps the default already in options.
    if (isSet("threshold") && !readFraction(values["threshold"], 0, 10, &options->threshold)) {
        *error = QStringLiteral("--threshold attend une fraction de 0 à 10, 0.05 pour 5 % "
                                "(reçu : %1)")
                         .arg(optionText(values["threshold"]));
        return false;
    }
    // An empty name names no file: it must not fall back on the test text.
    if (std::find(positional.begin(), positional.end(), std::string()) != positional.end()) {
        *error = QStringLiteral("nom de fichier vide");
        return false;
    }
    // Returns before the refill options are read; those given beside --answer have already been
    // refused by refuseIneffective.
    if (options->answer) {
        if (options->compare || positional.empty()) {
            *error = QStringLiteral("--answer attend un ou plusieurs passages de scénarios en "
                                    "JSON, et pas --compare");
            return false;
        }
        // Here compared holds one or more runs, while for --compare it holds exactly two, on which
        // compareCommand relies.
        options->compared = positional;
        return true;
    }
    if (options->compare) {
        if (positional.size() != 2) {
            *error = QStringLiteral(
                    "--compare attend deux fichiers JSON, l'ancien puis le nouveau");
            return false;
        }
        options->compared = positional;
        return true;
    }
    // Past this point the line runs a measurement, which takes one text at most.
    if (positional.size() > 1) {
        QStringList names;
        for (const std::string &name : positional)
            names.append(optionText(name));
        *error = QStringLiteral("un seul fichier à la fois (reçu : %1)").arg(names.join(u' '));
        return false;
    }
    // When no file is named, the path stays empty, and loadText and scenarioText take that as the
    // test text beside the program.
    if (!positional.empty())
        options->file = positional.front();

    // A count of refills, when the option is given.
    auto readCount = [&](const char *name, int minimum, int *count) {
        // Read in 64 bits and narrowed only after the range check; the upper bound of 1000 makes
        // the conversion to int exact. An absent option returns true and leaves the count alone.
        qint64 number = 0;
        if (!isSet(name))
            return true;
        if (!readInteger(values[name], minimum, mostRepeats, &number)) {
            *error = QStringLiteral("--%1 attend un entier de %2 à %3 (reçu : %4)")
                             .arg(QString::fromUtf8(name))
                             .arg(minimum)
                             .arg(mostRepeats)
                             .arg(optionText(values[name]));
            return false;
        }
        *count = int(number);
        return true;
    };
    // Zero is allowed for the warm-up only: a comparison without timed refills would have nothing
    // to report.
    if (!readCount("repeat", 1, &options->repeat) || !readCount("warmup", 0, &options->warmup))
        return false;
    // Must stand between the two readings: --repeat 3 alone gives 3 and 3, and --repeat 3
    // --bulk-repeat 20 gives 3 and 20, because the more precise option is read after this copy.
    if (isSet("repeat"))
        options->bulkRepeat = options->repeat;
    if (!readCount("bulk-repeat", 1, &options->bulkRepeat))
        return false;
    // The lower bound leaves out zero, an interval of no width, and the upper bound of 1 is a
    // half-width of 100 %.
    if (isSet("precision") && !readFraction(values["precision"], 1e-4, 1, &options->precision)) {
        *error = QStringLiteral("--precision attend une fraction de 0.0001 à 1, 0.01 pour 1 % "
                                "(reçu : %1)")
                         .arg(optionText(values["precision"]));
        return false;
    }
    // The lower bound is one millisecond and the upper one a day, in seconds.
    if (isSet("slow-limit")
        && !readFraction(values["slow-limit"], 0.001, 86400, &options->slowLimit)) {
        *error = QStringLiteral(
                         "--slow-limit attend un nombre de secondes de 0,001 à 86400 (reçu : "
                         "%1)")
                         .arg(optionText(values["slow-limit"]));
        return false;
    }
    if (isSet("max-time") && !readFraction(values["max-time"], 0, 86400, &options->maxSeconds)) {
        *error = QStringLiteral("--max-time attend un nombre de secondes de 0 à 86400 (reçu : %1)")
                         .arg(optionText(values["max-time"]));
        return false;
    }
    // The file has been read from the positional arguments by now, so the conflict shows here
    // whichever came first on the command line.
    if (isSet("size")) {
        if (!options->file.empty()) {
            *error = QStringLiteral("--size et un fichier s'excluent");
            return false;
        }
        if (!readInteger(values["size"], 0, largestText, &options->size)) {
            *error = QStringLiteral("--size attend un nombre d'octets de 0 à %1 (reçu : %2)")
                             .arg(largestText)
                             .arg(optionText(values["size"]));
            return false;
        }
    }
    // Kept apart from the value because any number, 0 included, can be a seed: no value is free to
    // mean that none was given.
    options->seedGiven = isSet("seed");
    if (options->seedGiven) {
        bool ok = false;
        // Takes the whole unsigned 64-bit range; letters, a minus sign or a number beyond it clear
        // ok.
        options->seed = optionText(values["seed"]).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("--seed attend un entier positif (reçu : %1)")
                             .arg(optionText(values["seed"]));
            return false;
        }
    }
    // --strategies and --ways cannot both be present here, as refuseIneffective rejects the pair,
    // so the order of these readings does not decide between them.
    if (isSet("strategies"))
        options->ways = allWays();
    // Remembers that the user chose, which the widgets branch needs: without a choice, a matrix
    // takes all the ways instead of the default ones.
    options->waysGiven = isSet("ways") || isSet("strategies");
    if (isSet("ways") && !parseWays(optionText(values["ways"]), &options->ways, error))
        return false;
    if (isSet("widgets")) {
        if (!parseWidgets(optionText(values["widgets"]), &options->widgets, error))
            return false;
        // Trimmed as in parseWidgets, so both agree on what "all" is. The flag outlives the
        // expanded list because matrixWidgets treats an unavailable widget differently: left out
        // with its reason under "all", an error when named.
        options->allWidgets = optionText(values["widgets"]).trimmed() == QLatin1String("all");
        if (!options->waysGiven)
            options->ways = allWays();
        // The matrix of every widget, whose line-by-line refills of the slowest widgets take
        // half a minute each, would take half as long again with a small matrix's repeats.
        const bool repeatsGiven = isSet("repeat") || isSet("bulk-repeat");
        // Eleven chosen widgets are the first to qualify, counted before unavailable ones are left
        // out. The two defaults are independent: with --repeat 3 the bulk ways keep 3 while the
        // slow limit becomes 4 s; with --slow-limit 20 the limit stays and the bulk ways go to 10.
        // With both kinds given, nothing is adjusted and the branch is skipped.
        if (options->widgets.size() > largeMatrixWidgets
            && (!repeatsGiven || !isSet("slow-limit"))) {
            // Set when at least one of the two values below is replaced.
            options->largeMatrixDefaults = true;
            if (!repeatsGiven)
                options->bulkRepeat = largeMatrixBulkRepeats;
            if (!isSet("slow-limit"))
                options->slowLimit = largeMatrixSlowLimit;
        }
    }
    options->display = isSet("display");
    options->check = isSet("check");
    options->quiet = isSet("quiet");
    options->keepMismatched = isSet("keep-mismatched");
    options->counts = isSet("counts");
    // Counts do not move from one refill to the next: a few refills tell them.
    if (options->counts && !isSet("repeat"))
        options->repeat = countedRepeats;
    // Comes after the large matrix's adjustment and so replaces its 10 by 5. --counts alone gives
    // 5 and 5; with --bulk-repeat 8 it gives 5 and 8, and with --repeat 3 it gives 3 and 3.
    if (options->counts && !isSet("repeat") && !isSet("bulk-repeat"))
        options->bulkRepeat = countedRepeats;
    options->sweep = isSet("sweep");
    // An end that is not given takes part with its default, so --sweep-from alone is refused when
    // it lies beyond the default last size. Equal ends are accepted and give a single size. The
    // order of the ends is checked without --sweep too, so the defaults must satisfy it, or every
    // measurement would be refused.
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
    // Counts the sizes by doubling, as the sweep does: from 1000 to 8000 there are four, and to
    // 7999 three, since the last size is not rounded up to the end. The first size is at least 1,
    // so the loop ends, and the bound on the last keeps the doubled value within 64 bits.
    qint64 sizes = 0;
    for (qint64 size = options->sweepFrom; size <= options->sweepTo; size *= 2)
        ++sizes;
    // From 1024 bytes, sixteen sizes reach 33554432; one doubling more is refused.
    if (sizes > mostSweepSizes) {
        *error = QStringLiteral("le balayage irait sur %1 tailles, %2 au plus")
                         .arg(sizes)
                         .arg(mostSweepSizes);
        return false;
    }
    if (isSet("output-dir")) {
        // An empty name is an error of its own, so that it is not mistaken for the absence of the
        // option, which means that no file is written.
        if (values["output-dir"].empty()) {
            *error = QStringLiteral("--output-dir : nom de dossier vide");
            return false;
        }
        options->outputDirectory = values["output-dir"];
    }
    // Comes last, so it receives options with the widgets, size and repeats already settled. It
    // also reports a scenario name that lineModes did not recognise.
    return readScenario(values, options, error);
}
