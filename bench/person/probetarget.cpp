#include "probetarget.h"

#include "viewfont.h"
#include "windowdesign.h"

#include <QFontInfo>
#include <QJsonArray>

namespace {

// A probe loads the whole text and lays it out before it says it is ready.
constexpr int readyTimeoutMs = 120000;

} // namespace

ProbeTarget::ProbeTarget(const ProbeInfo &probe, const QString &executable,
                         const QString &textPath, bool monospace)
    : ProcessTarget(QStringLiteral("sonde %1").arg(probe.name)), m_key(probe.key)
{
    const QSize size = WindowDesign::largeViewGeometry().size();
    // The probe draws the family the views of this process draw, as for its refills.
    const QFont font = monospace ? monospaceFont(WindowDesign::font()) : WindowDesign::font();
    const QJsonObject ready = start(
            executable,
            {QStringLiteral("--person"), QStringLiteral("--text"), textPath,
             QStringLiteral("--view"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
             QStringLiteral("--font-family"), QFontInfo(font).family(),
             QStringLiteral("--font-pixels"), QString::number(font.pixelSize())},
            readyTimeoutMs);
    setPaintsTold(ready.value(QLatin1String("paints_told")).toBool(true));
    const QJsonArray groove = ask("groove").value(QLatin1String("groove")).toArray();
    if (groove.size() == 4)
        m_groove = QRect(groove[0].toInt(), groove[1].toInt(), groove[2].toInt(),
                         groove[3].toInt());
}

bool ProbeTarget::placeCaret(int position)
{
    // The characters before it: a pair of UTF-16 units is one.
    const int characters = int(QStringView(m_lastText).left(position).toUcs4().size());
    return ask("caret " + QByteArray::number(position <= m_lastText.size() ? characters : position))
            .value(QLatin1String("placed"))
            .toBool();
}

QString ProbeTarget::text()
{
    m_lastText = ask("text").value(QLatin1String("text")).toString();
    return m_lastText;
}
