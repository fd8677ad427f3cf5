/*
 * Starts the floor's process with the large view's size, written as width, "x" and height, and the
 * text's path as arguments, then asks it for its text through ProcessTarget.
 */
#include "floortarget.h"

#include "windowdesign.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr int readyTimeoutMs = 20000;

} // namespace

QString FloorTarget::executablePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lenteur-floor"));
}

FloorTarget::FloorTarget(const QString &textPath)
    : ProcessTarget(QStringLiteral("plancher (lenteur-floor)"))
{
    const QSize size = WindowDesign::largeViewGeometry().size();
    start(executablePath(),
          {QStringLiteral("--view"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
           QStringLiteral("--text"), textPath},
          readyTimeoutMs);
}

// A reply without a "text" field gives an empty string.
QString FloorTarget::text()
{
    return ask("text").value(QLatin1String("text")).toString();
}
