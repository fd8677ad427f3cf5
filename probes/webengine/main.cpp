// lenteur-probe-webengine: Chromium's <textarea>, through Qt WebEngine 6, measured in a process of
// its own, since Qt WebEngine's Chromium wants the process's loop and its own renderer processes,
// and times each refill inside its page. lenteur-bench starts it and reads its JSON lines.
#include "webenginetextarea.h"

#if defined(__SANITIZE_ADDRESS__)
// Chromium, built without AddressSanitizer inside Qt WebEngine, frees with a sized delete what it
// allocated with another size class: the sanitizer reports that of every such library, whose
// memory this probe never frees itself.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char *argv[])
{
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, WebEngineTextArea::open);
}
