// lenteur-bare-refill: the direct load of lenteur-bench timed with nothing of the benchmark around
// it, to tell what the benchmark adds to a refill. A plain Qt program: the widget with the
// backend's settings (QTextEdit's from its control, the one piece of the control it uses), in the
// window's geometry and font, shown and exposed; the text read once, as UTF-8 with LF breaks; then
// each refill as the benchmark makes the direct load (painting off, cleared, loaded, painting on,
// repainted), after the same untimed load and clear the benchmark makes before every refill, and
// laid out to the end after it, untimed. A measurement tool, run by hand beside
// `lenteur-bench --ways direct-chargement`, never by the tests.
#include "clock.h"
#include "qtexteditcontrol.h"
#include "windowdesign.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Settings
{
    QString path;
    bool plain = false; // QPlainTextEdit rather than QTextEdit
    int repeats = 20;
    bool predecessor = true;
};

void configure(QTextEdit *view)
{
    QTextEditControl::configure(view);
}

void configure(QPlainTextEdit *view)
{
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setTabChangesFocus(true);
}

struct Refill
{
    double shownMs;
    long freshPages; // minor page faults: memory the allocator had to take anew
};

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

template<class Edit>
std::vector<Refill> refills(QWidget *host, const QString &text, const Settings &settings)
{
    auto *view = new Edit(host);
    configure(view);
    view->setGeometry(WindowDesign::largeViewGeometry());
    host->show();
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !(host->windowHandle() && host->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();

    std::vector<Refill> shown;
    for (int i = 0; i <= settings.repeats; ++i) { // the first is a warm-up
        if (settings.predecessor) {
            view->setUpdatesEnabled(false);
            view->setPlainText(text);
            view->setPlainText(QString());
            view->setUpdatesEnabled(true);
        }
        const long faults = minorFaults();
        const Instant start = Instant::now();
        view->setUpdatesEnabled(false);
        view->setPlainText(QString());
        view->document()->setModified(false);
        view->setPlainText(text);
        view->setUpdatesEnabled(true);
        view->viewport()->repaint();
        const double ms = start.elapsed().wallMs;
        const long fresh = minorFaults() - faults;
        view->document()->documentLayout()->documentSize();
        if (i > 0)
            shown.push_back({ms, fresh});
    }
    return shown;
}

bool parse(const QStringList &arguments, Settings *settings)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--plain")
            settings->plain = true;
        else if (argument == u"--no-predecessor")
            settings->predecessor = false;
        else if (argument == u"--repeat" && i + 1 < arguments.size())
            settings->repeats = std::max(1, arguments[++i].toInt());
        else if (!argument.startsWith(u"--") && settings->path.isEmpty())
            settings->path = argument;
        else
            return false;
    }
    if (settings->path.isEmpty())
        settings->path = QCoreApplication::applicationDirPath() + QStringLiteral("/Yarto1Mo.txt");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Settings settings;
    if (!parse(QCoreApplication::arguments(), &settings)) {
        std::fprintf(stderr, "Utilisation : lenteur-bare-refill [--plain] [--repeat N] "
                             "[--no-predecessor] [FICHIER]\n");
        return 2;
    }
    QFile file(settings.path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Impossible de lire le texte %s : %s\n", qPrintable(settings.path),
                     qPrintable(file.errorString()));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll())
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QWidget host;
    host.setFont(WindowDesign::font());
    host.resize(WindowDesign::clientSize());
    const std::vector<Refill> shown = settings.plain
            ? refills<QPlainTextEdit>(&host, text, settings)
            : refills<QTextEdit>(&host, text, settings);

    std::vector<double> sorted;
    long freshPages = 0;
    std::printf("%s, chargement direct jusqu'à l'affichage, %zu remplissages (ms, pages neuves) :",
                settings.plain ? "QPlainTextEdit" : "QTextEdit", shown.size());
    for (const Refill &refill : shown) {
        std::printf(" %.3f (%ld)", refill.shownMs, refill.freshPages);
        sorted.push_back(refill.shownMs);
        freshPages += refill.freshPages;
    }
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    std::printf("\nmédiane : %.3f ms ; pages neuves : %.1f par remplissage\n", median,
                double(freshPages) / double(n));
    return 0;
}
