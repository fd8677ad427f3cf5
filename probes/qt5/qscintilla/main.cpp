// lenteur-probe-qt5qscintilla: the QScintilla backend, built against Qt 5 and QScintilla for
// Qt 5, measured in a process of its own, since Qt 5 cannot share lenteur-bench's Qt 6 process.
#include "qscintillacontrol.h"
#include "qt5probewidget.h"

#include <Qsci/qsciglobal.h>

namespace {

std::unique_ptr<RichEditControl> makeControl(QWidget *window)
{
    return std::make_unique<QScintillaControl>(window);
}

std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error)
{
    // QScintilla has no run-time version: the one built against is the one Debian installs.
    return Qt5ProbeWidget::open(options, error, makeControl,
                                std::string("QScintilla ") + QSCINTILLA_VERSION_STR);
}

} // namespace

int main(int argc, char *argv[])
{
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, open);
}
