#pragma once

#include <QJsonObject>
#include <QStringList>

// Where and how a run was made: the machine, the system, Qt, the build and the command line, so
// that a saved run says what its figures belong to.
QJsonObject runContext(const QStringList &arguments);

// One line of it for the text report.
QString contextLine(const QJsonObject &context);
