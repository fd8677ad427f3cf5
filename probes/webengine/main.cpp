// lenteur-probe-webengine: Chromium's <textarea>, through Qt WebEngine 6, measured in a process of
// its own, since Qt WebEngine's Chromium wants the process's loop and its own renderer processes,
// and times each refill inside its page. lenteur-bench starts it and reads its JSON lines.
#include "webenginetextarea.h"

int main(int argc, char *argv[])
{
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, WebEngineTextArea::open);
}
