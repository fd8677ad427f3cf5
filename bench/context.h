#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

// Where and how a run was made: the machine, the system, Qt and its screen, the views' font, the
// build and the command line, so that a saved run says what its figures belong to. Needs the
// application: the screen and the font are read from it.
QJsonObject runContext(const QStringList &arguments);

// One line of it for the text report.
QString contextLine(const QJsonObject &context);

// One thing of a context that changes the figures themselves, not only where they were taken: a
// view drawn on another platform, at another scale or in another font paints other pixels.
struct ContextAspect
{
    QString label; // for people, in French
    QString value; // as people read it; null when the context does not say
};

// The Qt platform, the screen's scale and the views' font of a context, always in that order.
std::vector<ContextAspect> comparableAspects(const QJsonObject &context);
