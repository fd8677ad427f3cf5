#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// What the reports read of a run's context (cli/context.h makes it), whether the run was just
// made or saved long ago.

// One line of it for the reports for people.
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
