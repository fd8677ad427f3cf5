/*
 * Builds the roff source of the manual page as one string, section by section, from the option
 * table and a local table of exit statuses. Each section function returns whole lines ending in a
 * newline, because a roff request is recognised at the start of a line. Plain text passes through
 * roffText, directly or by way of bold, italic and line, while the requests and font changes
 * around it are written raw; escaping those too would print them as text.
 */
#include "manpage.h"

#include "options.h"

namespace {

// The statuses main() returns, and when.
const char *const exitStatuses[][2] = {
        {"0", "La mesure, la comparaison, l'aide ou la version s'est bien passée."},
        {"1", "Un chargement, une mesure ou une comparaison a échoué, ou le rapport ou l'un de "
              "ses fichiers n'a pas pu être écrit."},
        {"2", "Un argument est invalide, ou une option est donnée deux fois ou là où elle ne "
              "changerait rien."},
        {"3", "--check a trouvé une cible manquée."},
        {"4", "--compare a trouvé une voie ralentie au-delà de --threshold, ou une voie de "
              "l'ancien passage absente du nouveau sans --allow-missing-ways."},
};

// The text is escaped before the font codes are put around it, so their backslashes stay active:
// "-h" gives \fB\-h\fR.
QString bold(const QString &text)
{
    return QStringLiteral("\\fB%1\\fR").arg(roffText(text));
}

QString italic(const QString &text)
{
    return QStringLiteral("\\fI%1\\fR").arg(roffText(text));
}

// Ends the source line, so what follows may be a request; pieces joined without it stay in the
// same line.
QString line(const QString &text)
{
    return roffText(text) + u'\n';
}

QString synopsisSection()
{
    const QString program = bold(QStringLiteral("lenteur-bench"));
    const QString options = u'[' + italic(QStringLiteral("options")) + u']';
    // The .br request breaks the output line, which keeps the two forms of the command apart
    // instead of filling them into one paragraph.
    return QStringLiteral(".SH SYNOPSIS\n") + program + u' ' + options + QStringLiteral(" [")
            + italic(QStringLiteral("FICHIER")) + QStringLiteral("]\n.br\n") + program + u' '
            + bold(QStringLiteral("--compare")) + u' ' + italic(QStringLiteral("ANCIEN.json"))
            + u' ' + italic(QStringLiteral("NOUVEAU.json")) + u' ' + options + u'\n';
}

QString descriptionSection()
{
    // "Sans ", the italic name and the text after it are three pieces of one source line: only the
    // last goes through line(), which ends it.
    return QStringLiteral(".SH DESCRIPTION\n")
            + line(QStringLiteral("Remplit une vue riche Qt, de la taille, de la police et des "
                                  "réglages de la grande vue de Lenteur, ligne par ligne et en un "
                                  "seul chargement de flux, comme les boutons de la fenêtre."))
            + roffText(QStringLiteral("Sans ")) + italic(QStringLiteral("FICHIER"))
            + line(QStringLiteral(", mesure le texte de test Yarto1Mo.txt installé à côté du "
                                  "programme."))
            + line(QStringLiteral("Chaque remplissage de la comparaison entrelacée donne deux "
                                  "temps : jusqu'à l'affichage et jusqu'à la mise en page "
                                  "complète, en temps réel et en temps processeur du fil."))
            + QStringLiteral(".PP\n")
            + line(QStringLiteral("La progression va sur la sortie d'erreur, les résultats sur "
                                  "la sortie standard."));
}

// The line the item of an option starts with: its names, then its value.
QString optionHeading(const BenchOptionInfo &option)
{
    // For help this gives \fB\-h\fR, \fB\-\-help\fR, and for repeat \fB\-\-repeat\fR \fIN\fR.
    QString heading;
    if (option.shortName)
        heading = bold(QStringLiteral("-%1").arg(QLatin1Char(option.shortName)))
                + QStringLiteral(", ");
    heading += bold(QStringLiteral("--%1").arg(QString::fromUtf8(option.name)));
    if (option.value)
        heading += u' ' + italic(QString::fromUtf8(option.value));
    return heading;
}

QString optionsSection()
{
    QString section = QStringLiteral(".SH OPTIONS\n");
    for (const BenchOptionInfo &option : benchOptionTable()) {
        // The manual says more than --help: summary() is shared by both, while the row's further
        // text and its scope are added here.
        QString description = option.summary();
        if (option.more)
            description += u' ' + QString::fromUtf8(option.more);
        if (const QString scope = option.scope(); !scope.isEmpty())
            description += u' ' + scope;
        // .TP takes the next source line as the item's tag and the one after as its indented body,
        // so the heading must stay on a single line.
        section += QStringLiteral(".TP\n") + optionHeading(option) + u'\n' + line(description);
    }
    return section;
}

QString exitStatusSection()
{
    QString section = QStringLiteral(".SH \"CODE DE RETOUR\"\n");
    // These rows are written by hand: a status added to command.h needs one in exitStatuses to be
    // documented.
    for (const auto &status : exitStatuses)
        section += QStringLiteral(".TP\n") + bold(QLatin1String(status[0])) + u'\n'
                + line(QString::fromUtf8(status[1]));
    return section + QStringLiteral(".PP\n")
            + line(QStringLiteral("Les statuts 1 et 2 s'accompagnent d'une ligne en français sur "
                                  "la sortie d'erreur."));
}

QString seeAlsoSection()
{
    // .BR alternates bold and roman between its arguments, so valgrind comes out bold and its
    // section number roman.
    return QStringLiteral(".SH \"VOIR AUSSI\"\n") + bold(QStringLiteral("lenteur")) + u' '
            + line(QStringLiteral("(le programme à fenêtre dont la mesure est reprise),"))
            + QStringLiteral(".BR valgrind (1)\n");
}

} // namespace

QString roffText(const QString &text)
{
    QString roff;
    // Going by code points keeps a character beyond U+FFFF in one escape instead of two surrogate
    // halves. The hexadecimal is padded to four digits, as groff names need: é is \[u00E9], while
    // a five-digit code stays whole.
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\')
            roff += QStringLiteral("\\e");
        else if (c == U'-')
            roff += QStringLiteral("\\-"); // an option's dash, to be copied as typed
        else if (c < 0x80)
            roff += QChar(char16_t(c));
        else
            roff += QStringLiteral("\\[u%1]").arg(
                    QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0'));
    }
    // A line starting with either would be read as a request.
    if (roff.startsWith(u'.') || roff.startsWith(u'\''))
        roff.prepend(QStringLiteral("\\&"));
    return roff;
}

QString benchManPage(const QString &version)
{
    // The .TH request comes first, as man pages need, and .nh before the sections so that it holds
    // for all of them. The version is escaped on its way in: 1.2-3 becomes 1.2\-3.
    return QStringLiteral(".\\\" Produit par benchmangen depuis la table des options de "
                          "lenteur-bench : ne pas modifier.\n")
            + QStringLiteral(".TH LENTEUR\\-BENCH 1 \"\" \"Lenteur %1\" \"Commandes\"\n")
                      .arg(roffText(version))
            // Hyphenation patterns are English ones, which break French words and tool names.
            + QStringLiteral(".nh\n") + QStringLiteral(".SH NOM\n")
            + line(QStringLiteral("lenteur-bench - mesure sans fenêtre le remplissage d'une vue "
                                  "riche"))
            + synopsisSection() + descriptionSection() + optionsSection() + exitStatusSection()
            + seeAlsoSection();
}
