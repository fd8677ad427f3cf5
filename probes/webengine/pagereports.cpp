/*
 * Queues the page's reports, and lets the probe wait in a local event loop for one kind, woken by
 * each report, the timeout or abandon.
 */
#include "pagereports.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

void PageReports::report(const QString &kind, const QString &json)
{
    m_pending.append({kind, QJsonDocument::fromJson(json.toUtf8()).object()});
    Q_EMIT reported();
}

std::optional<QJsonObject> PageReports::wait(const QString &kind, int timeoutMs)
{
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &PageReports::reported, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    while (!m_abandoned) {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending.at(i).first != kind)
                continue;
            const QJsonObject found = m_pending.at(i).second;
            // With painted then refilled queued, a wait for refilled drops painted as well.
            m_pending.remove(0, i + 1);
            return found;
        }
        // Checked after the search, so a report queued as the time ran out is still returned.
        if (!timer.isActive())
            break;
        loop.exec();
    }
    return std::nullopt;
}

void PageReports::abandon()
{
    m_abandoned = true;
    Q_EMIT reported();
}
