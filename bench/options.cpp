#include "options.h"

#include <QCommandLineParser>

namespace {

constexpr qint64 largestText = 512LL * 1024 * 1024;
constexpr int mostRepeats = 1000;
constexpr int mostSweepSizes = 16;

bool readBytes(const QString &text, qint64 minimum, qint64 *bytes)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < minimum || value > largestText)
        return false;
    *bytes = value;
    return true;
}

} // namespace

bool parseBenchOptions(const QStringList &arguments, BenchOptions *options, QString *error,
                       QString *helpText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Mesure, sans fenêtre, le remplissage d'une vue riche ligne par ligne et en un seul "
            "chargement de flux, comme les boutons de Lenteur."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Affiche cette aide."));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Affiche la version."));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"),
                                          QStringLiteral("Remplissages par voie (10 par défaut)."),
                                          QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption sizeOption(
            QStringLiteral("size"),
            QStringLiteral("Mesure un texte de test généré de cette taille au lieu d'un fichier."),
            QStringLiteral("OCTETS"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("Sortie : text, csv ou json."),
                                          QStringLiteral("FORMAT"), QStringLiteral("text"));
    const QCommandLineOption displayOption(
            QStringLiteral("display"),
            QStringLiteral("Utilise l'écran réel au lieu de la plateforme offscreen de Qt."));
    const QCommandLineOption strategiesOption(
            QStringLiteral("strategies"),
            QStringLiteral("Mesure aussi les voies de référence écrites directement en Qt "
                           "(comme --ways all)."));
    const QCommandLineOption waysOption(
            QStringLiteral("ways"),
            QStringLiteral("Voies à mesurer, séparées par des virgules, ou all (standard,maison "
                           "par défaut)."),
            QStringLiteral("LISTE"));
    const QCommandLineOption warmupOption(
            QStringLiteral("warmup"),
            QStringLiteral("Remplissages d'échauffement par voie avant la comparaison (1)."),
            QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption seedOption(
            QStringLiteral("seed"),
            QStringLiteral("Graine de l'ordre des voies et des intervalles (tirée au hasard "
                           "sinon)."),
            QStringLiteral("N"));
    const QCommandLineOption checkOption(
            QStringLiteral("check"),
            QStringLiteral("Évalue les cibles du projet ; statut 3 si l'une est manquée."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("N'affiche pas la progression."));
    const QCommandLineOption compareOption(
            QStringLiteral("compare"),
            QStringLiteral(
                    "Compare deux passages enregistrés en JSON : --compare ANCIEN NOUVEAU."));
    const QCommandLineOption sweepOption(
            QStringLiteral("sweep"),
            QStringLiteral("Balaye les tailles de texte, écrit un CSV et un graphique PNG."));
    const QCommandLineOption fromOption(QStringLiteral("sweep-from"),
                                        QStringLiteral("Première taille du balayage (262144)."),
                                        QStringLiteral("OCTETS"), QStringLiteral("262144"));
    const QCommandLineOption toOption(QStringLiteral("sweep-to"),
                                      QStringLiteral("Dernière taille du balayage (4194304)."),
                                      QStringLiteral("OCTETS"), QStringLiteral("4194304"));
    const QCommandLineOption outputOption(
            QStringLiteral("output-dir"),
            QStringLiteral("Dossier du CSV et du graphique du balayage (le dossier courant)."),
            QStringLiteral("DOSSIER"), QStringLiteral("."));
    parser.addOptions({helpOption, versionOption, repeatOption, sizeOption, formatOption,
                       displayOption, strategiesOption, waysOption, warmupOption, seedOption,
                       checkOption, quietOption, compareOption, sweepOption, fromOption, toOption,
                       outputOption});
    parser.addPositionalArgument(QStringLiteral("FICHIER"),
                                 QStringLiteral("Texte à mesurer (Yarto1Mo.txt à côté du "
                                                "programme par défaut)."),
                                 QStringLiteral("[FICHIER]"));
    // No application object exists yet to name the program in the usage line.
    *helpText = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                          QStringLiteral("lenteur-bench"));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        *error = unknown.isEmpty()
                ? QStringLiteral("argument invalide : %1").arg(parser.errorText())
                : QStringLiteral("option inconnue : %1").arg(unknown.join(QStringLiteral(", ")));
        return false;
    }
    options->help = parser.isSet(helpOption);
    options->version = parser.isSet(versionOption);
    const QStringList positional = parser.positionalArguments();
    options->compare = parser.isSet(compareOption);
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
        *error = QStringLiteral("un seul fichier à la fois (reçu : %1)").arg(positional.join(u' '));
        return false;
    }
    options->file = positional.value(0);

    bool ok = false;
    options->repeat = parser.value(repeatOption).toInt(&ok);
    if (!ok || options->repeat < 1 || options->repeat > mostRepeats) {
        *error = QStringLiteral("--repeat attend un entier de 1 à %1 (reçu : %2)")
                         .arg(mostRepeats)
                         .arg(parser.value(repeatOption));
        return false;
    }
    if (parser.isSet(sizeOption)) {
        if (!options->file.isEmpty()) {
            *error = QStringLiteral("--size et un fichier s'excluent");
            return false;
        }
        if (!readBytes(parser.value(sizeOption), 0, &options->size)) {
            *error = QStringLiteral("--size attend un nombre d'octets de 0 à %1 (reçu : %2)")
                             .arg(largestText)
                             .arg(parser.value(sizeOption));
            return false;
        }
    }
    const QString format = parser.value(formatOption);
    if (format == QLatin1String("text"))
        options->format = BenchOptions::Format::Text;
    else if (format == QLatin1String("csv"))
        options->format = BenchOptions::Format::Csv;
    else if (format == QLatin1String("json"))
        options->format = BenchOptions::Format::Json;
    else {
        *error = QStringLiteral("--format attend text, csv ou json (reçu : %1)").arg(format);
        return false;
    }
    options->warmup = parser.value(warmupOption).toInt(&ok);
    if (!ok || options->warmup < 0 || options->warmup > mostRepeats) {
        *error = QStringLiteral("--warmup attend un entier de 0 à %1 (reçu : %2)")
                         .arg(mostRepeats)
                         .arg(parser.value(warmupOption));
        return false;
    }
    options->seedGiven = parser.isSet(seedOption);
    if (options->seedGiven) {
        options->seed = parser.value(seedOption).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("--seed attend un entier positif (reçu : %1)")
                             .arg(parser.value(seedOption));
            return false;
        }
    }
    if (parser.isSet(strategiesOption))
        options->ways = allStrategies();
    if (parser.isSet(waysOption) && !parseWays(parser.value(waysOption), &options->ways, error))
        return false;
    options->display = parser.isSet(displayOption);
    options->check = parser.isSet(checkOption);
    options->quiet = parser.isSet(quietOption);
    options->sweep = parser.isSet(sweepOption);
    if (!readBytes(parser.value(fromOption), 1, &options->sweepFrom)
        || !readBytes(parser.value(toOption), 1, &options->sweepTo)
        || options->sweepFrom > options->sweepTo) {
        *error = QStringLiteral("--sweep-from et --sweep-to attendent des tailles de 1 à %1 "
                                "octets, la première au plus égale à la seconde")
                         .arg(largestText);
        return false;
    }
    qint64 sizes = 0;
    for (qint64 size = options->sweepFrom; size <= options->sweepTo; size *= 2)
        ++sizes;
    if (sizes > mostSweepSizes) {
        *error = QStringLiteral("le balayage irait sur %1 tailles, %2 au plus")
                         .arg(sizes)
                         .arg(mostSweepSizes);
        return false;
    }
    options->outputDirectory = parser.value(outputOption);
    return true;
}
