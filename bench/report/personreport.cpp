/*
 * Turns the results of the person scenarios into text and Markdown reports in French, a CSV and a
 * JSON document, and reads the results back from that JSON. For the first three, personRows pools
 * the rounds of a widget, action and scanned value into one row; the text and Markdown tables
 * share their header and cells. The JSON keeps the results apart with their raw samples, so that
 * rows can be computed again from what is read back. Where a field uses a negative number for an
 * unknown value, each format shows it in its own way: a dash, an empty field, null or no key.
 */
#include "personreport.h"

#include "contextline.h"
#include "controlcatalogue.h"
#include "reportformat.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The widget key of the bare X client. personWidgetName gives it a label of its own, and
// recommendationText finds its rows by it.
const QString floorKey = u"plancher"_s;

// The sign of the width chooses the side: -10 pads on the right to 10 characters, 10 pads on the
// left. A text longer than the width is kept whole.
QString cell(const QString &text, int width)
{
    return width < 0 ? text.leftJustified(-width) : text.rightJustified(width);
}

// A percentile where the samples tell it; else their maximum, starred, as the note under the
// table says.
QString percentileCell(const LatencySpread &spread, double value, bool told)
{
    // Asked before told: an empty spread has no percentile either, and would otherwise print a
    // starred maximum that no sample gave.
    if (spread.isEmpty())
        return u"—"_s;
    return told ? number(value) : number(spread.maximum) + u'*';
}

// Gives four cells whether or not there are samples, so that what follows in the row stays under
// its heading.
QStringList spreadCells(const LatencySpread &spread)
{
    if (spread.isEmpty())
        return {u"—"_s, u"—"_s, u"—"_s, u"—"_s};
    return {number(spread.median), percentileCell(spread, spread.p95, spread.hasP95),
            percentileCell(spread, spread.p99, spread.hasP99), number(spread.maximum)};
}

const QString starNote = u"* le maximum : trop peu d'échantillons pour ce centile (le 95e se lit "
                         u"dès 20, le 99e dès 100)\n"_s;

const QString framesNote = u"Images : les intervalles entre deux changements de l'écran, lus là où "
                           u"les entrées vont plus vite qu'une image (16,7 ms) ; des entrées plus "
                           u"lentes donnent elles-mêmes le pas (—)\n"_s;

// Tells whether the star note is needed, by the rule percentileCell follows. Frames count only
// where framesTold, since rowCells prints dashes for them otherwise, and a note without a star in
// the table would puzzle the reader.
bool anyStarred(const std::vector<PersonRow> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const PersonRow &row) {
        const auto starred = [](const LatencySpread &spread) {
            return !spread.isEmpty() && (!spread.hasP95 || !spread.hasP99);
        };
        return starred(row.toPaint) || starred(row.toScreen) || (row.framesTold && starred(row.frames));
    });
}

// The parameter scanned, as the settings line ends: "; --param size : 1M, 5M, 20M".
QString axisText(const PersonSettings &settings)
{
    // An empty name means that no parameter was scanned; the settings line then goes on without
    // this part.
    if (settings.axis.name.isEmpty())
        return {};
    // Both texts are given in one arg call, which replaces the markers in a single pass: a percent
    // sign within a value is not taken for a marker.
    QString text = u", paramètre balayé %1 : %2"_s.arg(settings.axis.name,
                                                       settings.axis.values.join(u", "_s));
    if (settings.axis.name == u"renderer")
        text += u" (GSK_RENDERER, un processus par valeur ; les widgets que GTK 4 ne dessine pas "
                u"sont les témoins)"_s;
    return text;
}

// Keys sent back to back can each be answered by the change already on its way for the key
// before: no screen tells whose a change is.
const QString burstNote = u" ; dans une rafale, une touche a pour réponse le premier changement "
                          u"après son envoi, qui peut être celui de la touche d'avant : les "
                          u"latences des touches après la première sont des minorants"_s;

// Says in one sentence what the scenario did, from the settings alone and not from the results.
// Each arg call fills the lowest markers left, so the order of the calls is the order of the
// numbers in the sentence, and a marker added in the middle shifts all those after it.
QString settingsLine(const PersonReport &report)
{
    const PersonSettings &settings = report.settings;
    // Where sizes are scanned, each is a text generated for it.
    const QString text = settings.axis.name == u"size"
            ? u"textes générés%1"_s.arg(axisText(settings))
            : u"texte de %1 octets (%2)%3"_s.arg(report.sourceBytes)
                      .arg(report.source, axisText(settings));
    // Keys go to %1, the rate and the text together to %2 and %3, the rounds to %4. The last
    // marker takes the burst note, or nothing when another parameter, or none, was scanned.
    if (settings.scenario == PersonScenario::Type)
        return u"Scénario type : %1 touches à %2 par seconde à chaque place (debut, milieu, fin), "
               u"%3, %4 tour(s)%5\n"_s.arg(settings.keysPerPlace)
                .arg(number(settings.typeRate, 0), text)
                .arg(settings.rounds)
                .arg(settings.axis.name == u"burst" ? burstNote : QString());
    switch (settings.scenario) {
    case PersonScenario::Search:
        return u"Scénario search : la recherche du widget, dans chaque mode, findNext ×%1 à %2/s "
               u"et findAll ×%3 (son surlignage ôté avant chacun) ; %4, %5 tour(s)\n"_s
                .arg(settings.searchSteps)
                .arg(number(settings.searchRate, 0))
                .arg(settings.searchAlls)
                .arg(text)
                .arg(settings.rounds);
    case PersonScenario::Edit: {
        QStringList sizes;
        for (int bytes : settings.pasteBytes)
            sizes << QString::number(bytes);
        // The edits' count scanned is each row's.
        const bool scanned = settings.axis.name == u"edits";
        // A scan over 100 and 1000 edits reads "100 ou 1000" both for the random places and for
        // the top, in place of the two counts of the settings.
        const QString edits = scanned ? settings.axis.values.join(u" ou "_s) : QString();
        return u"Scénario edit : collages de %1 octets par le presse-papiers et leur annulation, "
               u"%2 caractères à des places tirées au sort (graine %3) et %4 en tête, chacun dès "
               u"la réponse au précédent, tout sélectionné puis supprimé ; %5, %6 tour(s)\n"_s
                .arg(sizes.join(u" et "_s),
                     scanned ? edits : QString::number(settings.randomEdits))
                .arg(settings.editSeed)
                .arg(scanned ? edits : QString::number(settings.topEdits), text)
                .arg(settings.rounds);
    }
    case PersonScenario::Resize:
        return u"Scénario resize : la largeur réduite de moitié et rendue en %1 pas, le retour à la "
               u"ligne ôté et remis %2 fois, la police agrandie %3 fois d'un pixel ; %4, %5 "
               u"tour(s)\n"_s.arg(settings.resizeSteps)
                .arg(settings.wrapToggles)
                .arg(settings.fontSteps)
                .arg(text)
                .arg(settings.rounds);
    case PersonScenario::Start:
        return u"Scénario start : %1 processus neufs par tour, chacun jusqu'au premier changement "
               u"de sa fenêtre une fois son texte chargé ; %2, %3 tour(s)\n"_s.arg(settings.starts)
                .arg(text)
                .arg(settings.rounds);
    // Type has already returned above and is named here only to complete the switch; Scroll goes
    // on to the sentence below.
    case PersonScenario::Type:
    case PersonScenario::Scroll:
        break;
    }
    // Ten markers: the drag rate and the text fill %8 and %9 in one call, and the rounds, coming
    // last, fill %10.
    return u"Scénario scroll : ligne ×%1 à %2/s, page ×%3 à %4/s, molette ×%5 à %6/s, glisser en "
           u"%7 pas à %8/s, ctrl-fin ; %9, %10 tour(s)\n"_s.arg(settings.lineSteps)
            .arg(number(settings.lineRate, 0))
            .arg(settings.pageSteps)
            .arg(number(settings.pageRate, 0))
            .arg(settings.wheelSteps)
            .arg(number(settings.wheelRate, 0))
            .arg(settings.dragSteps)
            .arg(number(settings.dragRate, 0), text)
            .arg(settings.rounds);
}

// Zero is a time like another; only a negative one means that the end was not reached.
QString endCell(const PersonRow &row)
{
    return row.endReachedMs >= 0 ? number(row.endReachedMs, 0) : u"—"_s;
}

// Counts the rounds whose text was compared, not characters: 2 held out of 3 checked gives "faux
// 1/3", one wrong of three. With none checked there is nothing to claim, hence the dash.
QString textCell(const PersonRow &row)
{
    if (row.textChecked == 0)
        return u"—"_s;
    return row.textHeld == row.textChecked ? u"exact"_s
                                           : u"faux %1/%2"_s.arg(row.textChecked - row.textHeld)
                                                     .arg(row.textChecked);
}

QString recommendationText(const PersonReport &report, const std::vector<PersonRow> &rows)
{
    QString text = u"Recommandation (médiane jusqu'à l'écran sur tout le scénario, à 10 % du "
                   u"meilleur) :"_s;
    // Leaving here also guarantees that the loop below adds at least one entry, which the chop
    // after it relies on.
    if (report.recommendation.empty())
        return text + u" aucun widget mesuré\n"_s;
    // The axis is named with the first of the values scanned; value(0) gives an empty string
    // rather than failing on an empty list.
    if (!report.settings.axis.name.isEmpty())
        text += u" à %1=%2"_s.arg(report.settings.axis.name, report.settings.axis.values.value(0))
                + u',';
    for (const PersonRecommendation &line : report.recommendation) {
        QStringList notes;
        // The factor is written only above 1, so a widget level with the best shows its cost
        // alone.
        if (line.relative > 1)
            notes << u"×%1"_s.arg(number(line.relative, 2));
        if (!line.costliestSetting.isEmpty())
            notes << u"le plus coûteux : %1"_s.arg(line.costliestSetting);
        text += u" %1 %2 ms%3 ;"_s.arg(personWidgetName(line.widget), number(line.cost, 2),
                                       notes.isEmpty() ? QString()
                                                       : u" (%1)"_s.arg(notes.join(u", "_s)));
    }
    // Takes off the " ;" that the last entry left, two characters, before the sentence is closed.
    text.chop(2);
    // The floor has a row per action and per scanned value; the lowest of their medians is kept.
    // Rows without samples are passed over, as their median would stand for nothing, and without a
    // floor row the sentence is left out.
    std::vector<double> floor;
    for (const PersonRow &row : rows)
        if (row.widget == floorKey && !row.toScreen.isEmpty())
            floor.push_back(row.toScreen.median);
    if (!floor.empty())
        text += u". Plancher : %1 ms"_s.arg(number(*std::min_element(floor.begin(), floor.end()), 2));
    return text + u'\n';
}

// Gives the harness's worst share over the rows. Each row already holds the maximum of its rounds,
// so these are the figures of the costliest round, not averages; the two may come from different
// rows.
QString harnessText(const std::vector<PersonRow> &rows)
{
    double driver = 0;
    double watch = 0;
    for (const PersonRow &row : rows) {
        driver = std::max(driver, row.driverMsPerInput);
        watch = std::max(watch, row.watchMsPerInput);
    }
    return u"Part du banc : au plus %1 ms par entrée dans le pilote X (sur son propre fil : ses "
           u"requêtes, leur envoi, l'heure du serveur qui revient), %2 ms par entrée dans le guet "
           u"des peintures (sur le fil qui peint, dans les latences)\n"_s
            .arg(number(driver, 3), number(watch, 3));
}

// One line for each row without a reason that has a detail. The bullet goes before each line:
// empty for the text report, "- " for a Markdown list.
QString detailsText(const std::vector<PersonRow> &rows, const QString &axis,
                    const QString &bullet)
{
    QString text;
    for (const PersonRow &row : rows)
        if (row.reason.isEmpty() && !row.detail.isEmpty())
            text += u"%1%2, %3 : %4\n"_s.arg(bullet, personRowName(row.widget, axis, row.axisValue),
                                           row.action, row.detail);
    return text;
}

// Widgets set aside as a whole, with no row in the table: their reasons come from the report
// itself and not from personRows.
QString leftOutText(const PersonReport &report)
{
    QString text;
    for (const auto &[widget, reason] : report.leftOut)
        text += u"Écarté : %1 : %2\n"_s.arg(widget, reason);
    return text;
}

// A row can give a line for its reason, for its text difference, or none. personRows clears the
// reason once a round brought inputs, so a row with some failed rounds stays in the table and is
// not listed here as unmeasured.
QString reasonsText(const std::vector<PersonRow> &rows, const QString &axis,
                    const QString &bullet)
{
    QString text;
    for (const PersonRow &row : rows) {
        const QString name = personRowName(row.widget, axis, row.axisValue);
        if (!row.reason.isEmpty())
            text += u"%1%2, %3 : non mesuré : %4\n"_s.arg(bullet, name, row.action, row.reason);
        if (!row.textDifference.isEmpty())
            text += u"%1%2, %3 : %4\n"_s.arg(bullet, name, row.action, row.textDifference);
    }
    return text;
}

// The table's header and each row's cells, shared by the text and Markdown reports.
QStringList headerCells(PersonScenario scenario, const QString &axis)
{
    // The order here has to match rowCells cell for cell: 13 common columns, plus the scanned
    // parameter if there is one, then 3 for typing, 9 for scrolling and 8 for the others. A column
    // added on one side only shifts the headings, and a row longer than the header would overrun
    // the widths of personTextReport.
    QStringList cells{u"Widget"_s};
    // The value scanned beside the widget, in a column of the parameter's name.
    if (!axis.isEmpty())
        cells << axis;
    cells << QStringList{u"Action"_s, u"Plateforme"_s, u"n"_s,
                      u"Peinture méd."_s, u"p95"_s, u"p99"_s, u"max"_s,
                      u"Écran méd."_s, u"p95"_s, u"p99"_s, u"max"_s, u"Serveur X méd."_s};
    if (scenario == PersonScenario::Type)
        cells << u"Repliées"_s << u"Sans réponse"_s << u"Texte"_s;
    else if (scenario != PersonScenario::Scroll)
        cells << u"Appel méd."_s << u"Appel max"_s << u"Mise en page méd."_s << u"Sans réponse"_s
              << u"Texte"_s << u"Trouvés"_s << u"Pic Kio"_s << u"Résident Kio"_s;
    else
        cells << u"Rép. > 16,7 ms"_s << u"> 33 ms"_s << u"Images"_s << u"Image méd."_s
              << u"Image p99"_s << u"Images > 16,7 ms"_s << u"> 33 ms"_s << u"Fin atteinte ms"_s
              << u"Sans réponse"_s;
    return cells;
}

QStringList rowCells(PersonScenario scenario, const QString &axis, const PersonRow &row)
{
    // The key is turned into a display name here; the CSV keeps the key itself.
    QStringList cells{personWidgetName(row.widget)};
    if (!axis.isEmpty())
        cells << row.axisValue;
    // 200 inputs sent every 5 ms read "200 (5 ms)"; without an interval, the count stands alone.
    cells << QStringList{row.action, row.platform,
                         // Inputs sent each once the last was answered have no interval.
                         row.intervalMs > 0
                                 ? u"%1 (%2 ms)"_s.arg(row.inputs).arg(number(row.intervalMs, 0))
                                 : QString::number(row.inputs)};
    // The server's clock counts whole milliseconds, so its median is printed without decimals.
    cells << spreadCells(row.toPaint) << spreadCells(row.toScreen)
          << (row.toScreenServer.isEmpty() ? u"—"_s : number(row.toScreenServer.median, 0));
    if (scenario == PersonScenario::Type) {
        cells << QString::number(row.folded) << QString::number(row.unanswered) << textCell(row);
    } else if (scenario != PersonScenario::Scroll) {
        const auto median = [](const LatencySpread &spread) {
            return spread.isEmpty() ? u"—"_s : number(spread.median);
        };
        // Negative means that the memory was not read; zero would still be printed as a figure.
        const auto kib = [](double value) { return value >= 0 ? number(value, 0) : u"—"_s; };
        cells << median(row.call) << (row.call.isEmpty() ? u"—"_s : number(row.call.maximum))
              << median(row.toLaidOut) << QString::number(row.unanswered) << textCell(row)
              << (row.matches >= 0 ? QString::number(row.matches) : u"—"_s) << kib(row.peakKiB)
              << kib(row.residentKiB);
    } else {
        // The second count is part of the first: an answer of 40 ms is in both, one of 20 ms only
        // in the first.
        cells << QString::number(row.answersOver16) << QString::number(row.answersOver33);
        // Either branch adds five cells, so that the end and the unanswered inputs keep their
        // columns. The frames are hidden when the inputs themselves were slower than the screen,
        // since the intervals would then show the sending pace.
        if (row.framesTold)
            cells << QString::number(row.frames.count) << number(row.frames.median)
                  << percentileCell(row.frames, row.frames.p99, row.frames.hasP99)
                  << QString::number(row.framesOver16) << QString::number(row.framesOver33);
        else
            cells << u"—"_s << u"—"_s << u"—"_s << u"—"_s << u"—"_s;
        cells << endCell(row) << QString::number(row.unanswered);
    }
    return cells;
}

// Strictly over: a sample equal to the limit is not counted.
int countOver(const std::vector<double> &values, double limit)
{
    return int(std::count_if(values.begin(), values.end(), [limit](double ms) { return ms > limit; }));
}

// Appends without sorting; the raw samples of the rounds have to be joined before a median or
// percentile is taken, as those of single rounds cannot be combined afterwards.
void pool(std::vector<double> *into, const std::vector<double> &samples)
{
    into->insert(into->end(), samples.begin(), samples.end());
}

} // namespace

QString personWidgetName(const QString &key)
{
    // Caught before the catalogue is asked, because the floor is a bare client and has a label of
    // its own.
    return key == floorKey ? u"Plancher (client X nu)"_s : controlName(key);
}

// With an axis "burst" and the value 3, the floor reads "Plancher (client X nu), burst=3". The
// chart groups its samples by this very text, so a change here can merge or split curves as well
// as rename them.
QString personRowName(const QString &widget, const QString &axis, const QString &value)
{
    const QString name = personWidgetName(widget);
    return axis.isEmpty() ? name : u"%1, %2=%3"_s.arg(name, axis, value);
}

// Works in two passes: the first sums the counts and gathers the raw samples of the rounds, the
// second computes the spreads and what depends on them. Rows come out in the order their widget,
// action and value first appear, and a row is made even when nothing was measured, so that its
// reason can be told.
std::vector<PersonRow> personRows(const PersonReport &report)
{
    // A row in the making, beside the samples its figures are computed from; the samples are
    // dropped once the row is finished.
    struct Pooled
    {
        PersonRow row;
        std::vector<double> toPaint, toScreen, toServer, frames, ends, calls, laidOut, peak,
                resident;
    };
    std::vector<Pooled> pooled;
    for (const PersonResult &result : report.results) {
        // The round and the platform are not part of the key: rounds are meant to merge, and the
        // platform shown is that of the first result.
        auto found = std::find_if(pooled.begin(), pooled.end(), [&](const Pooled &entry) {
            return entry.row.widget == result.widget && entry.row.action == result.action
                    && entry.row.axisValue == result.axisValue;
        });
        if (found == pooled.end()) {
            found = pooled.insert(pooled.end(), Pooled());
            found->row.widget = result.widget;
            found->row.platform = result.platform;
            found->row.axisValue = result.axisValue;
            found->row.action = result.action;
        }
        // Taken after the insertion, which may move the whole vector and would leave an earlier
        // reference dangling.
        PersonRow &row = found->row;
        // Nothing but the reason is taken from an unmeasured result, and a later one replaces it.
        // It is cleared below if another round brought inputs.
        if (!result.measured()) {
            row.reason = result.reason;
            continue;
        }
        // Not summed, unlike the counts below: the last measured round gives the interval.
        row.intervalMs = result.intervalMs;
        row.inputs += result.inputs;
        row.unanswered += result.unanswered;
        row.folded += result.folded;
        row.unprompted += result.unprompted;
        pool(&found->toPaint, result.toPaintMs);
        pool(&found->toScreen, result.toScreenMs);
        pool(&found->toServer, result.toScreenServerMs);
        pool(&found->frames, result.frameIntervalsMs);
        pool(&found->calls, result.callMs);
        pool(&found->laidOut, result.toLaidOutMs);
        pool(&found->peak, result.peakKiB);
        pool(&found->resident, result.residentKiB);
        // The first detail that is not empty stays; later rounds do not add to it.
        if (row.detail.isEmpty())
            row.detail = result.detail;
        // Filled from the rounds until one gives a count of zero or more, which then stays.
        if (row.matches < 0)
            row.matches = result.matches;
        // A round that did not reach the end is kept out of the median: 120, -1 and 140 leave 120
        // and 140, where the -1 would have pulled it down.
        if (result.endReachedMs >= 0)
            found->ends.push_back(result.endReachedMs);
        // The driver's cost already comes per input, while the watch's is a total for the round: 6
        // ms over 200 inputs make 0.03 ms each. The test on inputs prevents a division by zero.
        row.driverMsPerInput = std::max(row.driverMsPerInput, result.driverMsPerInput);
        if (result.inputs > 0)
            row.watchMsPerInput = std::max(row.watchMsPerInput, result.watchMs / result.inputs);
        // Three states: unset means that the text was not compared and leaves both counts alone;
        // otherwise the round is checked, and held or not. Only the first difference told is kept.
        if (result.textHeld) {
            ++row.textChecked;
            row.textHeld += *result.textHeld ? 1 : 0;
            if (!*result.textHeld && row.textDifference.isEmpty())
                row.textDifference = result.textDifference;
        }
    }
    std::vector<PersonRow> rows;
    for (Pooled &entry : pooled) {
        PersonRow &row = entry.row;
        // A round measured makes the row measured, whatever another round said.
        if (row.inputs > 0)
            row.reason.clear();
        // An empty pool is passed on as it is; the reports ask isEmpty() before they show a
        // spread.
        row.toPaint = latencySpread(entry.toPaint);
        row.toScreen = latencySpread(entry.toScreen);
        row.toScreenServer = latencySpread(entry.toServer);
        row.frames = latencySpread(entry.frames);
        row.call = latencySpread(entry.calls);
        row.toLaidOut = latencySpread(entry.laidOut);
        // The median is taken only where there are samples; without any, the field keeps its
        // starting value.
        if (!entry.peak.empty())
            row.peakKiB = median(entry.peak);
        if (!entry.resident.empty())
            row.residentKiB = median(entry.resident);
        // These count slow answers, from the latencies to the screen; framesOver16 and
        // framesOver33 below count slow intervals between screen changes.
        row.answersOver16 = countOver(entry.toScreen, frameMs);
        row.answersOver33 = countOver(entry.toScreen, 2 * frameMs);
        // Frame intervals say something of the widget only when inputs come faster than frames.
        // Inputs 10 ms apart qualify; at 30 a second they are 33 ms apart and set the pace
        // themselves. Zero, no interval at all, does not qualify either.
        row.framesTold = row.intervalMs > 0 && row.intervalMs < frameMs;
        row.framesOver16 = countOver(entry.frames, frameMs);
        row.framesOver33 = countOver(entry.frames, 2 * frameMs);
        if (!entry.ends.empty())
            row.endReachedMs = median(entry.ends);
        rows.push_back(row);
    }
    return rows;
}

// Builds the whole table as strings first, because a column's width is known only once its longest
// cell is; the notes and the lines on single rows follow it.
QString personTextReport(const PersonReport &report, const QJsonObject &context)
{
    const std::vector<PersonRow> rows = personRows(report);
    const PersonScenario scenario = report.settings.scenario;
    const QString &axis = report.settings.axis.name;
    // Widget, action and platform are words and go to the left, as does the scanned value when
    // there is one; the figures go to the right. This has to follow the order of headerCells.
    const int leftColumns = axis.isEmpty() ? 3 : 4;
    QString text = contextLine(context) + u'\n';
    for (const QString &line : versionLines(context))
        text += line + u'\n';
    text += settingsLine(report);
    std::vector<QStringList> table{headerCells(scenario, axis)};
    // Rows that still have a reason stay out of the table; reasonsText names them below it.
    for (const PersonRow &row : rows)
        if (row.reason.isEmpty())
            table.push_back(rowCells(scenario, axis, row));
    // Sized by the header, which therefore needs at least as many cells as any row.
    std::vector<qsizetype> widths(table.front().size(), 0);
    for (const QStringList &line : table)
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line.at(i).size());
    for (const QStringList &line : table) {
        QString out;
        // Two more characters than the widest cell separate the columns; the minus sign asks cell
        // for left alignment.
        for (qsizetype i = 0; i < line.size(); ++i)
            out += cell(line.at(i), i < leftColumns ? -int(widths[i] + 2) : int(widths[i] + 2));
        // Drops the padding at the end of the line. The first cell is aligned to the left, so no
        // indent is lost at its start.
        text += out.trimmed() + u'\n';
    }
    text += u"Latences en ms, de l'envoi de l'entrée par XTEST à la fin de la peinture du "
            u"widget (Peinture) et au premier changement de ses pixels que DAMAGE signale "
            u"(Écran ; Serveur X : la même, sur l'horloge du serveur, au ms)\n"_s;
    if (scenario == PersonScenario::Scroll)
        text += framesNote;
    if (anyStarred(rows))
        text += starNote;
    text += detailsText(rows, axis, QString()) + reasonsText(rows, axis, QString())
            + leftOutText(report) + harnessText(rows) + recommendationText(report, rows);
    return text;
}

// The same content as the text report, laid out as a section with a Markdown table. The blank
// lines between the parts matter: without them a renderer would join a note to the table or to the
// paragraph before it.
QString personMarkdownReport(const PersonReport &report, const QJsonObject &context)
{
    const std::vector<PersonRow> rows = personRows(report);
    const PersonScenario scenario = report.settings.scenario;
    // A bar within a cell would open another column, so it is escaped; the replacement is made on
    // a copy, as the cells are const.
    const auto line = [](const QStringList &cells) {
        QStringList escaped;
        for (const QString &text : cells)
            escaped << QString(text).replace(u'|', u"\\|"_s);
        return u"| "_s + escaped.join(u" | "_s) + u" |\n"_s;
    };
    QString text = u"## Scénario %1\n\n%2\n"_s.arg(personScenarioKey(scenario), contextLine(context));
    for (const QString &versions : versionLines(context))
        text += versions + u'\n';
    text += settingsLine(report) + u'\n';
    const QString &axis = report.settings.axis.name;
    const QStringList header = headerCells(scenario, axis);
    text += line(header);
    // The line under the header makes it a table and sets the alignment: "---" for the columns of
    // words, "---:" to the right for the figures. It needs one entry per heading.
    QStringList rule;
    for (qsizetype i = 0; i < header.size(); ++i)
        rule << (i < (axis.isEmpty() ? 3 : 4) ? u"---"_s : u"---:"_s);
    text += u"|"_s + rule.join(u'|') + u"|\n"_s;
    for (const PersonRow &row : rows)
        if (row.reason.isEmpty())
            text += line(rowCells(scenario, axis, row));
    // Ends the table; the next line would otherwise be read as one more row.
    text += u'\n';
    if (scenario == PersonScenario::Scroll)
        text += framesNote + u'\n';
    if (anyStarred(rows))
        text += starNote + u'\n';
    text += detailsText(rows, axis, u"- "_s) + reasonsText(rows, axis, u"- "_s)
            + leftOutText(report) + u'\n' + harnessText(rows) + u'\n'
            + recommendationText(report, rows);
    return text;
}

// One line per pooled row, unmeasured ones included with their reason, for a program to read: keys
// in place of names, and empty fields where the tables print a dash.
QString personCsvReport(const PersonReport &report)
{
    // A percentile with too few samples is left empty, not replaced by the starred maximum of the
    // tables, which a reader of the column would take for the percentile.
    const auto spreadFields = [](const LatencySpread &spread) {
        const auto told = [&](double value, bool has) {
            return spread.isEmpty() || !has ? QString() : number(value, 3);
        };
        return QStringList{spread.isEmpty() ? QString() : number(spread.median, 3),
                           told(spread.p95, spread.hasP95), told(spread.p99, spread.hasP99),
                           spread.isEmpty() ? QString() : number(spread.maximum, 3)};
    };
    // 31 names, in the order in which the loop adds its fields; a new column has to be put at the
    // same place in both.
    QString text = u"widget,platform,axis_value,action,reason,inputs,interval_ms,paint_median_ms,"
                   u"paint_p95_ms,paint_p99_ms,paint_max_ms,screen_median_ms,screen_p95_ms,"
                   u"screen_p99_ms,screen_max_ms,server_median_ms,frames,frame_p99_ms,"
                   u"frames_over_16_7_ms,frames_over_33_ms,end_reached_ms,unanswered,folded,"
                   u"text_held,call_median_ms,call_max_ms,laid_out_median_ms,matches,peak_kib,"
                   u"resident_kib,detail\n"_s;
    // The loop keeps the vector returned alive until its end, so the references to its rows hold.
    for (const PersonRow &row : personRows(report)) {
        // The platform names its renderer after a comma ("xcb, raster"): quoted where it does.
        const QString platform = row.platform.contains(u',') ? u'"' + row.platform + u'"'
                                                             : row.platform;
        // The reason is free text: it is quoted, with its own quotes doubled as CSV wants them, so
        // that a comma or a quote in it does not split the field.
        QStringList fields{row.widget, platform, row.axisValue, row.action,
                           u'"' + QString(row.reason).replace(u'"', u"\"\""_s) + u'"',
                           QString::number(row.inputs), number(row.intervalMs, 3)};
        // The frame fields stay empty unless framesTold, as in the table: a zero would read as a
        // screen that did not change. The text is "yes" only when all the checked rounds held.
        fields << spreadFields(row.toPaint) << spreadFields(row.toScreen)
               << (row.toScreenServer.isEmpty() ? QString() : number(row.toScreenServer.median, 0))
               << (row.framesTold ? QString::number(row.frames.count) : QString())
               << (row.framesTold && row.frames.hasP99 ? number(row.frames.p99, 3) : QString())
               << (row.framesTold ? QString::number(row.framesOver16) : QString())
               << (row.framesTold ? QString::number(row.framesOver33) : QString())
               << (row.endReachedMs >= 0 ? number(row.endReachedMs, 3) : QString())
               << QString::number(row.unanswered) << QString::number(row.folded)
               << (row.textChecked == 0 ? QString()
                                        : (row.textHeld == row.textChecked ? u"yes"_s : u"no"_s));
        // Told is passed apart from the value because each figure has its own test: an empty
        // spread for times, a negative number for memory.
        const auto field = [](double value, bool told) { return told ? number(value, 3) : QString(); };
        fields << field(row.call.median, !row.call.isEmpty())
               << field(row.call.maximum, !row.call.isEmpty())
               << field(row.toLaidOut.median, !row.toLaidOut.isEmpty())
               << (row.matches >= 0 ? QString::number(row.matches) : QString())
               << field(row.peakKiB, row.peakKiB >= 0) << field(row.residentKiB, row.residentKiB >= 0)
               << u'"' + QString(row.detail).replace(u'"', u"\"\""_s) + u'"';
        text += fields.join(u',') + u'\n';
    }
    return text;
}

namespace {

// A default QJsonValue is null. msOf reads that null back as -1, so an unknown time survives the
// trip.
QJsonValue msOrNull(double value, bool told = true)
{
    return told && value >= 0 ? QJsonValue(value) : QJsonValue();
}

// The samples are optional and only read during the call; when given, they are written unrounded
// as samples_ms. That array is what samplesOf reads back: the median and percentiles are there for
// other readers and are computed again from it.
QJsonObject spreadObject(const LatencySpread &spread, const std::vector<double> *samples = nullptr)
{
    QJsonObject object{{u"count"_s, spread.count},
                       {u"median_ms"_s, msOrNull(spread.median)},
                       {u"p95_ms"_s, msOrNull(spread.p95, spread.hasP95)},
                       {u"p99_ms"_s, msOrNull(spread.p99, spread.hasP99)},
                       {u"max_ms"_s, msOrNull(spread.maximum)}};
    if (samples) {
        QJsonArray values;
        for (double value : *samples)
            values.append(value);
        object.insert(u"samples_ms"_s, values);
    }
    return object;
}

// One round's result, not pooled. Its keys have to stay in step with resultOf, which reads them.
QJsonObject resultObject(const PersonResult &result)
{
    QJsonObject object{{u"widget"_s, result.widget},
                       {u"name"_s, personWidgetName(result.widget)},
                       {u"platform"_s, result.platform},
                       {u"round"_s, result.round},
                       {u"action"_s, result.action}};
    // Null when nothing was scanned; resultOf turns it back into an empty string.
    object.insert(u"value"_s, result.axisValue.isEmpty() ? QJsonValue() : QJsonValue(result.axisValue));
    // An unmeasured result ends with its reason: zeros in the other keys would look like measures.
    if (!result.measured()) {
        object.insert(u"reason"_s, result.reason);
        return object;
    }
    object.insert(u"interval_ms"_s, result.intervalMs);
    object.insert(u"inputs"_s, result.inputs);
    object.insert(u"to_paint"_s, spreadObject(latencySpread(result.toPaintMs), &result.toPaintMs));
    object.insert(u"to_screen"_s,
                  spreadObject(latencySpread(result.toScreenMs), &result.toScreenMs));
    object.insert(u"to_screen_server"_s, spreadObject(latencySpread(result.toScreenServerMs),
                                                      &result.toScreenServerMs));
    object.insert(u"frames"_s, spreadObject(latencySpread(result.frameIntervalsMs),
                                            &result.frameIntervalsMs));
    object.insert(u"unanswered"_s, result.unanswered);
    object.insert(u"folded"_s, result.folded);
    object.insert(u"unprompted"_s, result.unprompted);
    object.insert(u"span_ms"_s, msOrNull(result.spanMs));
    object.insert(u"end_reached_ms"_s, msOrNull(result.endReachedMs));
    object.insert(u"harness"_s, QJsonObject{{u"driver_ms_per_input"_s, result.driverMsPerInput},
                                            {u"paint_watch_ms"_s, result.watchMs}});
    // From here on, keys are written only when there is something to say; resultOf takes a missing
    // one as an empty list, an empty text, an unset option or -1 matches.
    if (!result.callMs.empty())
        object.insert(u"call"_s, spreadObject(latencySpread(result.callMs), &result.callMs));
    if (!result.toLaidOutMs.empty())
        object.insert(u"to_laid_out"_s,
                      spreadObject(latencySpread(result.toLaidOutMs), &result.toLaidOutMs));
    if (!result.detail.isEmpty())
        object.insert(u"detail"_s, result.detail);
    if (result.matches >= 0)
        object.insert(u"matches"_s, result.matches);
    // The peaks decide for both: the two arrays are written together or not at all.
    if (!result.peakKiB.empty()) {
        QJsonArray peak, resident;
        for (double value : result.peakKiB)
            peak.append(value);
        for (double value : result.residentKiB)
            resident.append(value);
        object.insert(u"vm_hwm_kib"_s, peak);
        object.insert(u"vm_rss_kib"_s, resident);
    }
    // The key itself tells that the text was compared, so false is written as well as true;
    // leaving it out means not checked.
    if (result.textHeld) {
        object.insert(u"text_held"_s, *result.textHeld);
        if (!result.textDifference.isEmpty())
            object.insert(u"text_difference"_s, result.textDifference);
    }
    return object;
}

QJsonArray pasteBytesArray(const std::vector<int> &sizes)
{
    QJsonArray array;
    for (int bytes : sizes)
        array.append(bytes);
    return array;
}

// Writes the settings of all the scenarios, whichever one was run, so the keys are the same in
// each document. They record how the run was made: readPersonResults does not read them back.
QJsonObject settingsObject(const PersonSettings &settings)
{
    return {{u"rounds"_s, settings.rounds},
            {u"type_rate"_s, settings.typeRate},
            {u"keys_per_place"_s, settings.keysPerPlace},
            {u"line_steps"_s, settings.lineSteps},
            {u"line_rate"_s, settings.lineRate},
            {u"page_steps"_s, settings.pageSteps},
            {u"page_rate"_s, settings.pageRate},
            {u"wheel_steps"_s, settings.wheelSteps},
            {u"wheel_rate"_s, settings.wheelRate},
            {u"drag_steps"_s, settings.dragSteps},
            {u"drag_rate"_s, settings.dragRate},
            {u"floor"_s, settings.floor},
            {u"search_steps"_s, settings.searchSteps},
            {u"search_rate"_s, settings.searchRate},
            {u"search_alls"_s, settings.searchAlls},
            {u"paste_bytes"_s, pasteBytesArray(settings.pasteBytes)},
            {u"random_edits"_s, settings.randomEdits},
            {u"top_edits"_s, settings.topEdits},
            {u"edit_seed"_s, qint64(settings.editSeed)},
            {u"resize_steps"_s, settings.resizeSteps},
            {u"wrap_toggles"_s, settings.wrapToggles},
            {u"font_steps"_s, settings.fontSteps},
            {u"starts"_s, settings.starts},
            // The parameter scanned, as a stream's settings name it.
            {u"param"_s, settings.axis.name.isEmpty() ? QJsonValue() : QJsonValue(settings.axis.name)},
            {u"values"_s, QJsonArray::fromStringList(settings.axis.values)}};
}

} // namespace

// Keeps the results in the order of the report, round by round, and not the rows of the tables.
// What readPersonResults expects is the object under "person", not the root with its context.
QByteArray personJsonReport(const PersonReport &report, const QJsonObject &context)
{
    QJsonArray results;
    for (const PersonResult &result : report.results)
        results.append(resultObject(result));
    QJsonArray recommendation;
    for (const PersonRecommendation &line : report.recommendation) {
        QJsonObject object{{u"widget"_s, line.widget},
                           {u"median_to_screen_ms"_s, line.cost},
                           {u"relative"_s, line.relative}};
        // Null rather than an empty string, to tell that no setting stood out.
        object.insert(u"costliest_setting"_s, line.costliestSetting.isEmpty()
                              ? QJsonValue()
                              : QJsonValue(line.costliestSetting));
        recommendation.append(object);
    }
    QJsonArray leftOut;
    for (const auto &[widget, reason] : report.leftOut)
        leftOut.append(QJsonObject{{u"widget"_s, widget}, {u"reason"_s, reason}});
    const QJsonObject person{{u"scenario"_s, personScenarioKey(report.settings.scenario)},
                             {u"settings"_s, settingsObject(report.settings)},
                             {u"results"_s, results},
                             {u"recommendation"_s, recommendation},
                             {u"left_out"_s, leftOut}};
    const QJsonObject root{{u"context"_s, context}, {u"person"_s, person}};
    return QJsonDocument(root).toJson();
}

namespace {

// A missing key gives an empty object, then an empty array, so the result is simply empty.
// resultObject relies on this when it leaves out "call" or "to_laid_out".
std::vector<double> samplesOf(const QJsonObject &object, const QString &key)
{
    std::vector<double> samples;
    for (const QJsonValue &value : object.value(key).toObject().value(u"samples_ms"_s).toArray())
        samples.push_back(value.toDouble());
    return samples;
}

// Also takes a value that is not there: toArray() then gives an empty array, and the list is
// empty.
std::vector<double> numbersOf(const QJsonValue &array)
{
    std::vector<double> numbers;
    for (const QJsonValue &value : array.toArray())
        numbers.push_back(value.toDouble());
    return numbers;
}

double msOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : -1;
}

// The counterpart of resultObject. The "name" key is not read, since it is derived from the
// widget's key, and neither are the figures computed from the samples.
PersonResult resultOf(const QJsonObject &object)
{
    PersonResult result;
    result.widget = object.value(u"widget"_s).toString();
    result.platform = object.value(u"platform"_s).toString();
    result.round = object.value(u"round"_s).toInt();
    result.axisValue = object.value(u"value"_s).toString();
    result.action = object.value(u"action"_s).toString();
    result.reason = object.value(u"reason"_s).toString();
    // Nothing was written after the reason for such a result, so the other fields keep their
    // defaults.
    if (!result.measured())
        return result;
    result.intervalMs = object.value(u"interval_ms"_s).toDouble();
    result.inputs = object.value(u"inputs"_s).toInt();
    result.toPaintMs = samplesOf(object, u"to_paint"_s);
    result.toScreenMs = samplesOf(object, u"to_screen"_s);
    result.toScreenServerMs = samplesOf(object, u"to_screen_server"_s);
    result.frameIntervalsMs = samplesOf(object, u"frames"_s);
    result.unanswered = object.value(u"unanswered"_s).toInt();
    result.folded = object.value(u"folded"_s).toInt();
    result.unprompted = object.value(u"unprompted"_s).toInt();
    result.spanMs = msOf(object, u"span_ms"_s);
    result.endReachedMs = msOf(object, u"end_reached_ms"_s);
    const QJsonObject harness = object.value(u"harness"_s).toObject();
    result.driverMsPerInput = harness.value(u"driver_ms_per_input"_s).toDouble();
    result.watchMs = harness.value(u"paint_watch_ms"_s).toDouble();
    result.callMs = samplesOf(object, u"call"_s);
    result.toLaidOutMs = samplesOf(object, u"to_laid_out"_s);
    result.detail = object.value(u"detail"_s).toString();
    // The default is given because toInt() would return 0 for a missing key, which would claim a
    // search that found nothing.
    result.matches = object.value(u"matches"_s).toInt(-1);
    result.peakKiB = numbersOf(object.value(u"vm_hwm_kib"_s));
    result.residentKiB = numbersOf(object.value(u"vm_rss_kib"_s));
    // contains() keeps "not checked" apart from "did not hold": toBool() gives false for a missing
    // key too.
    if (object.contains(u"text_held"_s)) {
        result.textHeld = object.value(u"text_held"_s).toBool();
        result.textDifference = object.value(u"text_difference"_s).toString();
    }
    return result;
}

} // namespace

// Adds to both vectors without clearing them, so the results of several documents can be gathered
// by calling it in turn. Both pointers are used without a test and must not be null. The
// recommendation is not read back: a caller that needs one has to work it out from the results.
void readPersonResults(const QJsonObject &person, std::vector<PersonResult> *results,
                       std::vector<std::pair<QString, QString>> *leftOut)
{
    for (const QJsonValue &value : person.value(u"results"_s).toArray())
        results->push_back(resultOf(value.toObject()));
    for (const QJsonValue &value : person.value(u"left_out"_s).toArray()) {
        const QJsonObject out = value.toObject();
        leftOut->emplace_back(out.value(u"widget"_s).toString(), out.value(u"reason"_s).toString());
    }
}
