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
    for (const ControlBackend &backend : controlBackends())
        if (backend.key == key)
            return &backend;
    return nullptr;
}

namespace {

// Widgets measured out of this process, by a probe, that the reports name as well.
std::vector<std::pair<QString, QString>> &otherWidgetNames()
{
    static std::vector<std::pair<QString, QString>> names;
    return names;
}

} // namespace

void addWidgetName(const QString &key, const QString &name)
{
    otherWidgetNames().emplace_back(key, name);
}

QString controlName(const QString &key)
{
    if (const ControlBackend *backend = findControlBackend(key))
        return backend->name;
    for (const auto &[other, name] : otherWidgetNames())
        if (other == key)
            return name;
    return key;
}
