#include "controlcatalogue.h"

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
