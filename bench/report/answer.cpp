/*
 * Gathers the recommendations of several benchmark runs, read from their JSON reports, into one
 * table that says which widget and way suit each use. answerOf hands each run to addStream or
 * addPerson, which decide the use it answers and append its lines; it then orders them by use and
 * lists the uses left without any, each with a command that would measure it. The four writers at
 * the end only format the Answer. Text and Markdown share lineCells and its display names, while
 * CSV and JSON keep the keys of uses and widgets for other programs.
 */
#include "answer.h"

#include "controlcatalogue.h"
#include "personscenario.h"
#include "reportformat.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Below this, a text typed into is a form's field, not a file.
constexpr qint64 formFieldBytes = 64 * 1024;

// "plancher" is its own display name and is not looked up among the controls.
QString widgetName(const QString &key)
{
    return key == u"plancher" ? u"plancher"_s : controlName(key);
}

QString megabytes(qint64 bytes)
{
    // Megabytes of 1,000,000 bytes, unlike formFieldBytes, which is counted in units of 1024.
    return number(double(bytes) / 1e6, 1) + u" Mo"_s;
}

// A rate of 200 and a cap of 1000 give "flux de 200 lignes/s, 95e centile de latence, plafond de
// 1000 lignes, retour à la ligne". A cap that is absent or 0 reads as none, and an absent wrap as
// wrapped.
QString streamCriterion(const QJsonObject &settings)
{
    QString text = u"flux de %1 lignes/s, 95e centile de latence"_s.arg(
            settings.value(u"rate"_s).toDouble());
    const int cap = settings.value(u"cap"_s).toInt();
    text += cap > 0 ? u", plafond de %1 lignes"_s.arg(cap) : u", sans plafond"_s;
    text += settings.value(u"wrap"_s).toBool(true) ? u", retour à la ligne"_s
                                                    : u", sans retour à la ligne"_s;
    const QJsonValue highlight = settings.value(u"highlight"_s);
    // Only a run that recorded the setting mentions it: absent is not the same as off.
    if (highlight.isBool())
        text += highlight.toBool() ? u", coloré"_s : u", sans coloration"_s;
    return text;
}

// The criterion of a run that scanned a parameter names the value each line was judged at, its
// first, and the value that cost the line's widget most.
QString scannedCriterion(const QString &criterion, const QJsonObject &settings,
                         const QJsonObject &line)
{
    const QString name = settings.value(u"param"_s).toString();
    if (name.isEmpty())
        return criterion;
    // With param "rate", first value "100" and costliest "1000", the criterion ends in ", rate=100
    // (le plus coûteux : 1000)". The values are read as strings; a JSON number here would come out
    // empty. A single arg call fills all three places, so a %1 inside the criterion would stay as
    // it is.
    QString text = u"%1, %2=%3"_s.arg(criterion, name,
                                      settings.value(u"values"_s).toArray().at(0).toString());
    const QString costliest = line.value(u"costliest_setting"_s).toString();
    return costliest.isEmpty() ? text : text + u" (le plus coûteux : %1)"_s.arg(costliest);
}

void addStream(const QString &file, const QJsonObject &scenario, Answer *answer)
{
    const QJsonObject settings = scenario.value(u"settings"_s).toObject();
    const bool follow = settings.value(u"follow"_s).toBool();
    const QString name = scenario.value(u"name"_s).toString();
    const QString criterion = name == u"open"
            ? u"ouverture, jusqu'à la mise en page entière"_s
            : streamCriterion(settings) + (follow ? u", suivi jusqu'à la fin"_s : QString());
    // Opening a file speaks for the editor, a stream followed to its end for the terminal, any
    // other stream for the log. These keys must be among answerUses, or the lines sort ahead of
    // all others and their use takes the form field's name.
    const QString use = name == u"open" ? u"editeur"_s : (follow ? u"terminal"_s : u"journal"_s);
    for (const QJsonValue &value : scenario.value(u"recommendation"_s).toArray()) {
        const QJsonObject line = value.toObject();
        const QString way = line.value(u"way"_s).toString();
        // "chargement" is not shown as a way: it becomes empty, which lineCells shows as a dash
        // and answerJson as null. A line without "relative" counts as 1, level with the best.
        answer->lines.push_back({use, scannedCriterion(criterion, settings, line),
                                 line.value(u"widget"_s).toString(),
                                 way == u"chargement" ? QString() : way,
                                 line.value(u"cost_ms"_s).toDouble(),
                                 line.value(u"relative"_s).toDouble(1), file});
    }
}

void addPerson(const QString &file, const QJsonObject &person, qint64 bytes, Answer *answer)
{
    const QString scenario = person.value(u"scenario"_s).toString();
    const QJsonObject settings = person.value(u"settings"_s).toObject();
    // Where sizes were scanned, the line was judged in a text of the first.
    if (settings.value(u"param"_s) == u"size"_s) {
        PersonPoint point;
        QString error;
        // When the value cannot be read as a size, the size from the run's context stays in use
        // and the error is dropped.
        if (applyPersonAxisValue(PersonScenario::Type, u"size"_s,
                                 settings.value(u"values"_s).toArray().at(0).toString(), &point,
                                 &error))
            bytes = point.sizeBytes;
    }
    // Only typing can speak for a form field: scrolling through the same small text still counts
    // for the editor. At 65535 bytes typing is a form field, at 65536 an editor.
    const bool field = scenario == u"type" && bytes < formFieldBytes;
    // Typing in 2000 bytes gives "frappe dans 2 Ko, médiane jusqu'à l'écran". Kilobytes are whole
    // thousands, rounded down, so 65535 bytes read as 65 Ko; from 1,000,000 bytes the size is in
    // megabytes. A scenario other than these two appears under its own key.
    const QString criterion = u"%1 dans %2, médiane jusqu'à l'écran"_s.arg(
            scenario == u"type"     ? u"frappe"_s
                    : scenario == u"scroll" ? u"défilement"_s
                                            : scenario,
            bytes < 1000000 ? u"%1 Ko"_s.arg(bytes / 1000) : megabytes(bytes));
    for (const QJsonValue &value : person.value(u"recommendation"_s).toArray()) {
        const QJsonObject line = value.toObject();
        // The way is left empty, as these runs compare widgets only.
        answer->lines.push_back({field ? u"formulaire"_s : u"editeur"_s,
                                 scannedCriterion(criterion, settings, line),
                                 line.value(u"widget"_s).toString(), QString(),
                                 line.value(u"median_to_screen_ms"_s).toDouble(),
                                 line.value(u"relative"_s).toDouble(1), file});
    }
}

// The run that would answer a use no file answered.
QString commandFor(const QString &use)
{
    if (use == u"journal")
        return u"lenteur-bench --scenario stream --widgets all --format json"_s;
    if (use == u"terminal")
        return u"lenteur-bench --scenario stream --follow --widgets all --format json"_s;
    // 2000 bytes is below formFieldBytes, which is what makes addPerson count the run for this
    // use.
    if (use == u"formulaire")
        return u"lenteur-bench --scenario type --size 2000 --widgets all --format json"_s;
    // Names three scenarios, each of which can answer for the editor, so it is a hint and not one
    // command to paste. Typing counts here only from 64 KiB of text.
    return u"lenteur-bench --scenario open (type, scroll) --widgets all --format json"_s;
}

// One cell for each of headerCells, in the same order: a column added to one must be added to the
// other.
QStringList lineCells(const AnswerLine &line)
{
    return {answerUseName(line.use), line.criterion, widgetName(line.widget),
            line.way.isEmpty() ? u"—"_s : line.way, number(line.costMs, 2),
            u"×"_s + number(line.relative, 2), line.file};
}

const QStringList headerCells{u"Usage"_s, u"Critère"_s, u"Widget"_s, u"Voie"_s, u"ms"_s,
                              u"Au meilleur"_s, u"Passage"_s};

} // namespace

// The order here is the order of the answer, both for its lines and for the uses left unanswered.
QStringList answerUses()
{
    return {u"journal"_s, u"editeur"_s, u"terminal"_s, u"formulaire"_s};
}

QString answerUseName(const QString &use)
{
    if (use == u"journal")
        return u"un journal (log)"_s;
    if (use == u"editeur")
        return u"un éditeur de gros fichiers"_s;
    if (use == u"terminal")
        return u"la sortie d'un terminal"_s;
    return u"un champ de formulaire"_s;
}

Answer answerOf(const std::vector<std::pair<QString, QJsonObject>> &runs)
{
    Answer answer;
    for (const auto &[file, root] : runs) {
        // Read through a double, as JSON numbers are. Only addPerson needs it, for the size of
        // text the person worked in.
        const qint64 bytes = qint64(root.value(u"context"_s).toObject().value(u"text"_s)
                                            .toObject().value(u"bytes"_s).toDouble());
        if (root.contains(u"scenario"_s))
            addStream(file, root.value(u"scenario"_s).toObject(), &answer);
        else if (root.contains(u"person"_s))
            addPerson(file, root.value(u"person"_s).toObject(), bytes, &answer);
        else
            answer.ignored.emplace_back(file, u"ce n'est pas le passage d'un scénario"_s);
    }
    const QStringList uses = answerUses();
    // Stable, so that within a use the lines keep the order of the files given and, within a file,
    // that of its recommendations.
    std::stable_sort(answer.lines.begin(), answer.lines.end(),
                     [&](const AnswerLine &a, const AnswerLine &b) {
                         return uses.indexOf(a.use) < uses.indexOf(b.use);
                     });
    for (const QString &use : uses) {
        // Judged by lines, not by files: a run whose recommendation is empty adds none, so its use
        // is still listed as unanswered although the file is not in ignored.
        const bool answered = std::any_of(answer.lines.begin(), answer.lines.end(),
                                          [&](const AnswerLine &line) { return line.use == use; });
        if (!answered)
            answer.unanswered.append(u"%1 : aucun passage ne le mesure (%2)"_s.arg(
                    answerUseName(use), commandFor(use)));
    }
    return answer;
}

QString answerText(const Answer &answer)
{
    std::vector<QStringList> table{headerCells};
    for (const AnswerLine &line : answer.lines)
        table.push_back(lineCells(line));
    // One width for each header cell, indexed by every row below: a row with more cells than the
    // header would reach past the end.
    std::vector<qsizetype> widths(headerCells.size(), 0);
    for (const QStringList &row : table)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row.at(i).size());
    QString text = u"La réponse : à chaque usage, les widgets et voies à 10 % du meilleur dans le "
                   u"passage qui le mesure\n"_s;
    for (const QStringList &row : table) {
        QString line;
        // Each column is as wide as its longest cell plus two spaces, so a widest cell of 10
        // characters gives 12. trimmed then takes off the padding after the last one.
        for (qsizetype i = 0; i < row.size(); ++i)
            line += row.at(i).leftJustified(widths[i] + 2);
        text += line.trimmed() + u'\n';
    }
    for (const QString &missing : answer.unanswered)
        text += missing + u'\n';
    for (const auto &[file, why] : answer.ignored)
        text += u"Écarté : %1 : %2\n"_s.arg(file, why);
    return text;
}

QString answerMarkdown(const Answer &answer)
{
    const auto row = [](const QStringList &cells) {
        QStringList escaped;
        // A bare | in a cell would start a new column. The cell is copied because replace changes
        // the string in place.
        for (const QString &cell : cells)
            escaped << QString(cell).replace(u'|', u"\\|"_s);
        return u"| "_s + escaped.join(u" | "_s) + u" |\n"_s;
    };
    // The second row needs one mark for each header cell; ---: aligns the two number columns, ms
    // and "Au meilleur", to the right.
    QString text = u"| "_s + headerCells.join(u" | "_s) + u" |\n|---|---|---|---|---:|---:|---|\n"_s;
    for (const AnswerLine &line : answer.lines)
        text += row(lineCells(line));
    // The empty line sets the list apart from the table.
    if (!answer.unanswered.isEmpty() || !answer.ignored.empty())
        text += u'\n';
    for (const QString &missing : answer.unanswered)
        text += u"- "_s + missing + u'\n';
    for (const auto &[file, why] : answer.ignored)
        text += u"- Écarté : %1 : %2\n"_s.arg(file, why);
    return text;
}

QString answerCsv(const Answer &answer)
{
    // Inner quotes are doubled: a "b" becomes "a ""b""". The criterion needs it because its parts
    // are joined with commas. Widget and way are written bare, so their keys must hold no comma or
    // quote.
    const auto quoted = [](const QString &text) {
        return u'"' + QString(text).replace(u'"', u"\"\""_s) + u'"';
    };
    QString text = u"use,criterion,widget,way,cost_ms,relative,file\n"_s;
    for (const AnswerLine &line : answer.lines)
        text += QStringList{line.use, quoted(line.criterion), line.widget, line.way,
                            number(line.costMs, 3), number(line.relative, 3), quoted(line.file)}
                        .join(u',')
                + u'\n';
    return text;
}

// Costs and ratios go out as they were read, not rounded as in the other three forms.
QByteArray answerJson(const Answer &answer)
{
    QJsonArray lines;
    for (const AnswerLine &line : answer.lines)
        lines.append(QJsonObject{{u"use"_s, line.use},
                                 {u"criterion"_s, line.criterion},
                                 {u"widget"_s, line.widget},
                                 {u"way"_s, line.way.isEmpty() ? QJsonValue() : line.way},
                                 {u"cost_ms"_s, line.costMs},
                                 {u"relative"_s, line.relative},
                                 {u"file"_s, line.file}});
    QJsonArray ignored;
    for (const auto &[file, why] : answer.ignored)
        ignored.append(QJsonObject{{u"file"_s, file}, {u"reason"_s, why}});
    return QJsonDocument(QJsonObject{{u"answer"_s, lines},
                                     {u"unanswered"_s, QJsonArray::fromStringList(answer.unanswered)},
                                     {u"ignored"_s, ignored}})
            .toJson();
}
