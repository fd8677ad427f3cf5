#pragma once

#include "openscenario.h"
#include "probe.h"
#include "stream.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A probe's widget in the stream and open scenarios: the probe (probes/), a process of its own,
// streams the log or opens the file inside its toolkit's loop and stamps what happened on the
// monotonic clock (probes/core/probestream.h); the stamps are judged here by the same ledger as
// this process's own streams, so that a probe's row reads as any widget's.

// Why a way is not played on a probe, in French; empty for the batch's text in one append, the
// only one its widget's own API gives it.
QString probeStreamWayMissing(StreamWay way);

// The stream that a probe's lines tell, judged by the ledger with the settings' warm-up and
// batches; false with why, in French, where they tell an error or lack a stamp.
bool streamOfProbeLines(const QList<QJsonObject> &lines, const StreamSettings &settings,
                        StreamResult *result, QString *error);
// The opening a probe's lines tell; false with why, in French, as above.
bool openOfProbeLines(const QList<QJsonObject> &lines, OpenResult *result, QString *error);

// Streams lines, cycled, into the probe's widget, or opens bytes in it; throws Exception, with
// why in French, where the probe cannot or fails.
StreamResult runProbeStream(const FoundProbe &probe, const QStringList &lines,
                            const StreamSettings &settings);
OpenResult runProbeOpen(const FoundProbe &probe, const QByteArray &bytes);
