/*
 * Looks widgets up by key in two places: the backends of this build, and a process-wide list of
 * names added for widgets measured elsewhere. Name and toolkit lookups try the backends first,
 * then that list. An unknown key comes back as its own name, with an empty toolkit.
 */
#include "controlcatalogue.h"

#include <utility>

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
    // The pointer refers into the list controlBackends() returns by reference, so nothing is
    // copied.
    for (const ControlBackend &backend : controlBackends())
        if (backend.key == key)
            return &backend;
    return nullptr;
}

namespace {

// Widgets measured out of this process, by a probe, that the reports name as well.
struct OtherWidget
{
    QString key;
    QString name;
    QString toolkit;
};

std::vector<OtherWidget> &otherWidgets()
{
    static std::vector<OtherWidget> widgets;
    return widgets;
}

const OtherWidget *otherWidget(const QString &key)
{
    for (const OtherWidget &other : otherWidgets())
        if (other.key == key)
            return &other;
    return nullptr;
}

} // namespace

void addWidgetName(const QString &key, const QString &name, const QString &toolkit)
{
    // Nothing checks for duplicates: the first entry with a key wins, and a backend with that key
    // hides both.
    otherWidgets().push_back({key, name, toolkit});
}

QString controlName(const QString &key)
{
    if (const ControlBackend *backend = findControlBackend(key))
        return backend->name;
    const OtherWidget *other = otherWidget(key);
    return other ? other->name : key;
}

QString widgetToolkit(const QString &key)
{
    if (const ControlBackend *backend = findControlBackend(key))
        return backend->toolkit;
    const OtherWidget *other = otherWidget(key);
    return other ? other->toolkit : QString();
}
