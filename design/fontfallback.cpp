#include "fontfallback.h"

#include "windowdesign.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

namespace {

// Drawn to Arial's widths, letter for letter: the families fontconfig aliases it to, Arial, and
// Helvetica's, whose widths Arial took.
const char *const arialWidths[]
        = {"Liberation Sans", "Arimo",       "Albany AMT",    "Albany",         "Arial",
           "Helvetica",       "Nimbus Sans", "Nimbus Sans L", "TeX Gyre Heros", "FreeSans"};

// The mean advance of the Latin letters in those families, in ems.
constexpr qreal arialLetterWidth = 0.583;

// The font database does not say which families are sans serif; their names do, on the systems
// the window runs on ("DejaVu Sans", "Noto Sans", "FreeSans"), and a monospace font is no stand-in.
bool isSansSerif(const QString &family)
{
    return family.contains(QLatin1String("Sans"), Qt::CaseInsensitive)
            && !family.contains(QLatin1String("Mono"), Qt::CaseInsensitive);
}

} // namespace

QString chooseWindowFontFamily(const QStringList &installed, const LetterWidth &letterWidth)
{
    const QString designed = WindowDesign::designedFamily();
    if (installed.contains(designed, Qt::CaseInsensitive))
        return designed;
    for (const char *family : arialWidths) {
        const QString name = QString::fromLatin1(family);
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    }
    const qreal target = arialLetterWidth * WindowDesign::fontPixelSize();
    QString nearest;
    qreal nearestDistance = 0;
    for (const QString &family : installed) {
        if (!isSansSerif(family))
            continue;
        const qreal distance = std::abs(letterWidth(family) - target);
        if (nearest.isEmpty() || distance < nearestDistance) {
            nearest = family;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QString windowFontFamily()
{
    static const QString chosen = [] {
        QStringList installed;
        for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
            if (!QFontDatabase::isPrivateFamily(family) && !QFontDatabase::isFixedPitch(family))
                installed.append(family);
        }
        return chooseWindowFontFamily(installed, [](const QString &family) {
            const QString latinLetters
                    = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            QFont font(family);
            font.setPixelSize(WindowDesign::fontPixelSize());
            return QFontMetricsF(font).horizontalAdvance(latinLetters) / latinLetters.size();
        });
    }();
    return chosen;
}
