#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// What the page tells the probe through its web channel, kept in the order it came until the
// probe waits for it: the page's reports are asynchronous, and may come before the probe waits.
class PageReports final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Called by the page, through the channel, with a JSON object of what it tells.
    Q_INVOKABLE void report(const QString &kind, const QString &json);

    // Runs the loop until a report of that kind came, and takes it with those before it; none
    // after timeoutMs, or once the page is gone.
    std::optional<QJsonObject> wait(const QString &kind, int timeoutMs);
    // Ends every wait, now and later: the renderer is gone, so nothing more will come.
    void abandon();

Q_SIGNALS:
    void reported();

private:
    QList<std::pair<QString, QJsonObject>> m_pending;
    bool m_abandoned = false;
};
