#pragma once

#include <QString>

#include <sys/types.h>

// An X server of the program's own, Xvfb, for a run whose widgets need a display where the user
// named none: every widget of the run then draws on it, so that their figures share one display
// path. Xvfb picks a free display number itself (-displayfd), so that two runs side by side never
// ask for the same one. The server ends with its owner: when it is destroyed, on SIGINT and
// SIGTERM through SignalCleanup once its handler is installed, and through the kernel if the
// owner dies otherwise.
class OwnXServer
{
public:
    // The program to start: its path, or a name looked up in PATH.
    explicit OwnXServer(const QString &program = QStringLiteral("Xvfb"));
    ~OwnXServer();

    OwnXServer(const OwnXServer &) = delete;
    OwnXServer &operator=(const OwnXServer &) = delete;

    // Starts the server and waits until it says its display; false with why, in French, for one
    // line on stderr.
    bool start(QString *error);
    // Ends the server and waits for it; nothing when it is not running.
    void stop();

    bool isRunning() const { return m_pid > 0; }
    // ":N" once started; empty otherwise.
    QString display() const { return m_display; }
    pid_t processId() const { return m_pid; }

private:
    QString m_program;
    QString m_display;
    pid_t m_pid = -1;
};
