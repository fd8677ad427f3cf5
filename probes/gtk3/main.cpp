// lenteur-probe-gtk3: GTK 3's text view, measured in a process of its own, since GTK 3 cannot
// share lenteur-bench's process, where GTK 4 and Qt's GTK theme may be. lenteur-bench starts it
// and reads its JSON lines.
#include "fatalerror.h"
#include "gtk3textwidget.h"

#include <glib.h>

#include <string>

namespace {

std::string logMessage(const GLogField *fields, gsize count)
{
    for (gsize i = 0; i < count; ++i) {
        if (std::string(fields[i].key) != "MESSAGE" || !fields[i].value)
            continue;
        const char *text = static_cast<const char *>(fields[i].value);
        return fields[i].length < 0 ? std::string(text)
                                    : std::string(text, size_t(fields[i].length));
    }
    return std::string();
}

// GLib aborts after an error is logged, a broken X connection among them. The rest, GTK's
// warnings and criticals included, stays on stderr, which the benchmark shows only when the probe
// failed: stdout holds the JSON lines alone.
GLogWriterOutput writeLog(GLogLevelFlags level, const GLogField *fields, gsize count, void *data)
{
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) != 0) {
        endOnFatalError("GTK 3", logMessage(fields, count));
    }
    return g_log_writer_default(level, fields, count, data);
}

} // namespace

int main(int argc, char *argv[])
{
    g_log_writer_default_set_use_stderr(TRUE);
    g_log_set_writer_func(writeLog, nullptr, nullptr);
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, Gtk3TextWidget::open);
}
