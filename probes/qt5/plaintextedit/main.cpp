// lenteur-probe-qt5plaintextedit: the QPlainTextEdit backend, built against Qt 5, measured in a
// process of its own, since Qt 5 cannot share lenteur-bench's Qt 6 process.
#include "qt5probewidget.h"
#include "qplaintexteditcontrol.h"

namespace {

std::unique_ptr<RichEditControl> makeControl(QWidget *window)
{
    return std::make_unique<QPlainTextEditControl>(window);
}

std::unique_ptr<ProbeWidget> open(const ProbeOptions &options, std::string *error)
{
    return Qt5ProbeWidget::open(options, error, makeControl);
}

} // namespace

int main(int argc, char *argv[])
{
    return runProbe(argc, argv, {LENTEUR_PROBE_KEY, LENTEUR_PROBE_NAME}, open);
}
