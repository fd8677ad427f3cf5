#include "controlcatalogue.h"

#include "qplaintexteditcontrol.h"
#include "qtexteditcontrol.h"
#if defined(LENTEUR_HAVE_QSCINTILLA)
#include "qscintillacontrol.h"
#endif
#if defined(LENTEUR_HAVE_QUICK)
#include "quicktexteditcontrol.h"
#endif
#if defined(LENTEUR_HAVE_GTK)
#include "gtktextviewcontrol.h"
#endif

namespace {

template<class Control> std::unique_ptr<RichEditControl> create(QWidget *parent)
{
    return std::make_unique<Control>(parent);
}

} // namespace

const std::vector<ControlBackend> &controlBackends()
{
    static const std::vector<ControlBackend> backends = {
        {QStringLiteral("qtextedit"), QStringLiteral("QTextEdit"), create<QTextEditControl>},
        {QStringLiteral("qplaintextedit"), QStringLiteral("QPlainTextEdit"),
         create<QPlainTextEditControl>},
#if defined(LENTEUR_HAVE_QSCINTILLA)
        {QStringLiteral("qscintilla"), QStringLiteral("QScintilla"), create<QScintillaControl>},
#endif
#if defined(LENTEUR_HAVE_QUICK)
        {QStringLiteral("quick"), QStringLiteral("TextEdit (Qt Quick)"),
         create<QuickTextEditControl>, QuickTextEditControl::unavailableReason},
#endif
#if defined(LENTEUR_HAVE_GTK)
        {QStringLiteral("gtk"), QStringLiteral("GtkTextView (GTK 4)"), create<GtkTextViewControl>,
         GtkTextViewControl::unavailableReason},
#endif
    };
    return backends;
}

std::vector<ControlBackend> availableControlBackends()
{
    std::vector<ControlBackend> available;
    for (const ControlBackend &backend : controlBackends())
        if (backend.unavailableReason().isEmpty())
            available.push_back(backend);
    return available;
}

const ControlBackend *findControlBackend(const QString &key)
{
    for (const ControlBackend &backend : controlBackends())
        if (backend.key == key)
            return &backend;
    return nullptr;
}

QString controlName(const QString &key)
{
    const ControlBackend *backend = findControlBackend(key);
    return backend ? backend->name : key;
}

const ControlBackend &windowControlBackend()
{
    return controlBackends().front();
}
