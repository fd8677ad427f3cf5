#include "targets.h"

#include "controlcatalogue.h"
#include "reportformat.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// What the layer may cost over the same work written against the widget, on the wall clock and
// in instructions.
struct LayerTarget
{
    Way numerator;
    Way denominator;
    const char *what;
    double wall;
    double instructions;
};
constexpr LayerTarget layerTargets[] = {
        {Way::HomeMade, Way::DirectLoad, "Maison / chargement direct", 1.02, 1.01},
        {Way::Standard, Way::DirectSevenSteps, "Standard / 7 étapes direct", 1.01, 1.005},
};
constexpr double serialisationTarget = 1e9; // bytes per second
constexpr qint64 peakMemoryFloor = 40 * 1000 * 1000;
constexpr int peakMemoryPerTextByte = 4;
constexpr double harnessTarget = 1.0; // per cent

// Whether a ratio meets its target; none where the ratio is a bound on the wrong side of it: a
// stopped refill's "at least 0.9" may still be over 1.01, its "at most 1.2" still under.
std::optional<bool> meets(const RatioEstimate &ratio, double target)
{
    const bool within = ratio.ratio <= target;
    if ((ratio.bound == RatioEstimate::Bound::AtLeast && within)
        || (ratio.bound == RatioEstimate::Bound::AtMost && !within))
        return std::nullopt;
    return within;
}

// What the layer may cost over the same work written against the widget: on a bulk load, and
// per line; in instructions too, where callgrind counted them. The clocks under callgrind measure
// callgrind, so then only the instructions are checked.
void addLayerChecks(const RunReport &run, const QString &prefix, std::vector<TargetCheck> *checks)
{
    for (const LayerTarget &target : layerTargets) {
        const RatioEstimate wall = run.ratio(target.numerator, target.denominator, Figure::Shown,
                                             Measure::Wall);
        if (const std::optional<bool> met = meets(wall, target.wall);
            wall.isValid() && !run.settings.counting && met)
            checks->push_back({prefix
                                       + QStringLiteral("%1, affiché, mur (au plus %2)")
                                                 .arg(QString::fromUtf8(target.what))
                                                 .arg(QLocale(QLocale::French)
                                                              .toString(target.wall, 'f', 2)),
                               ratioText(wall), *met});
        const RatioEstimate counted = run.ratio(target.numerator, target.denominator,
                                                Figure::Shown, Measure::Instructions);
        if (const std::optional<bool> met = meets(counted, target.instructions);
            counted.isValid() && met)
            checks->push_back({prefix
                                       + QStringLiteral("%1, affiché, instructions (au plus %2)")
                                                 .arg(QString::fromUtf8(target.what))
                                                 .arg(QLocale(QLocale::French)
                                                              .toString(target.instructions, 'f',
                                                                        3)),
                               ratioText(counted), *met});
    }
}

} // namespace

std::vector<TargetCheck> checkTargets(const RunReport &run)
{
    std::vector<TargetCheck> checks;
    if (run.textBytes == 0)
        return checks; // an empty text measures nothing a target could be about
    addLayerChecks(run, QString(), &checks);
    if (run.serialisationBytesPerSecond > 0)
        checks.push_back({QStringLiteral("Écriture dans le flux, Go/s (au moins 1)"),
                          number(run.serialisationBytesPerSecond / 1e9, 2),
                          run.serialisationBytesPerSecond >= serialisationTarget});
    if (!run.settings.counting && run.peakMemory >= 0 && run.memoryAfterLoad >= 0
        && run.peakSinceLoad) {
        const qint64 above = run.peakMemory - run.memoryAfterLoad;
        const qint64 limit = qMax(peakMemoryFloor, peakMemoryPerTextByte * run.textBytes);
        checks.push_back({QStringLiteral("Pic mémoire au-dessus du chargement, Mo (au plus %1)")
                                  .arg(number(limit / 1e6, 0)),
                          number(above / 1e6), above <= limit});
    }
    if (run.harnessPercent > 0)
        checks.push_back({QStringLiteral("Coût du banc, % d'un remplissage maison (sous 1)"),
                          number(run.harnessPercent, 4), run.harnessPercent < harnessTarget});
    return checks;
}

QString targetsText(const std::vector<TargetCheck> &checks)
{
    QString text = QStringLiteral("\nCibles du projet\n");
    if (checks.empty())
        return text + QStringLiteral("  aucune ne s'applique à ce passage\n");
    for (const TargetCheck &check : checks)
        text += QStringLiteral("  %1 %2  %3\n")
                        .arg(textCell(check.what, -58), textCell(check.value, 22),
                             check.met ? QStringLiteral("atteinte") : QStringLiteral("MANQUÉE"));
    return text;
}

bool targetsMet(const std::vector<TargetCheck> &checks)
{
    return std::all_of(checks.begin(), checks.end(),
                       [](const TargetCheck &check) { return check.met; });
}

std::vector<TargetCheck> checkMatrixTargets(const MatrixReport &matrix)
{
    std::vector<TargetCheck> checks;
    for (const RunReport &run : matrix.widgets)
        if (run.textBytes > 0)
            addLayerChecks(run, controlName(run.widget) + QStringLiteral(" : "), &checks);
    return checks;
}

