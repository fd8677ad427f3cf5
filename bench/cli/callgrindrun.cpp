#include "callgrindrun.h"

#include "instructions.h"
#include "signalcleanup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The descriptor, in the command under callgrind, of the standard error runUnderCallgrind had.
constexpr char stderrVariable[] = "LENTEUR_CALLGRIND_STDERR";

// In the dumps' folder, beside callgrind's dumps: what valgrind said, on its standard error
// before its log opened and in its log after, the command's report, and its end.
const QString stderrName = QStringLiteral("valgrind.stderr");
const QString logName = QStringLiteral("valgrind.log");
const QString reportName = QStringLiteral("report");
const QString endName = QStringLiteral("end");

// A file's last lines, valgrind's "==PID== " dropped, for a run that failed.
QString lastLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression pidPrefix(QStringLiteral("^==\\d+==\\s*"));
    QStringList lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line).remove(pidPrefix).trimmed();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(QStringLiteral(" / "));
}

// Why valgrind ended before the command did, in French; what it said, in its words, last.
QString failureOf(const QDir &folder, int status, const QString &valgrind)
{
    const QString said = lastLines(folder.filePath(stderrName));
    const QString logged = lastLines(folder.filePath(logName));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && said.isEmpty() && logged.isEmpty())
        return QStringLiteral("--counts : impossible d'exécuter %1").arg(valgrind);
    static const QRegularExpression refused(
            QStringLiteral("valgrind: (?:Unknown|Bad) option: (\\S+)"));
    if (const QRegularExpressionMatch match = refused.match(said); match.hasMatch()) {
        const QString options = qEnvironmentVariable("VALGRIND_OPTS");
        return QStringLiteral("--counts : valgrind refuse l'option « %1 »%2, et lenteur-bench n'a "
                              "pas été lancé sous callgrind")
                .arg(match.captured(1),
                     options.isEmpty() ? QStringLiteral(" (d'un fichier .valgrindrc ?)")
                                       : QStringLiteral(" (VALGRIND_OPTS vaut « %1 »)")
                                                 .arg(options));
    }
    const QString words = !said.isEmpty() ? said : logged;
    const QString detail = words.isEmpty() ? QStringLiteral("valgrind n'a rien dit")
                                           : QStringLiteral("valgrind dit : « %1 »").arg(words);
    if (WIFSIGNALED(status))
        return QStringLiteral("--counts : le passage sous callgrind a été arrêté par le signal %1, "
                              "avant la fin de la mesure (%2)")
                .arg(WTERMSIG(status))
                .arg(detail);
    return QStringLiteral("--counts : valgrind a fini (statut %1) avant que lenteur-bench ait "
                          "fini sa mesure sous callgrind : aucun rapport n'en vient (%2)")
            .arg(WEXITSTATUS(status))
            .arg(detail);
}

// The status the command under callgrind said it ended with; false when it did not say.
bool endStatus(const QDir &folder, int *status)
{
    QFile file(folder.filePath(endName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool read = false;
    *status = file.readAll().trimmed().toInt(&read);
    return read;
}

// The command's report, as it wrote it, on this process's standard output, whose errors the
// program checks at its end.
void copyReport(const QDir &folder)
{
    QFile file(folder.filePath(reportName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray report = file.readAll();
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
}

int openedFile(const QDir &folder, const QString &name)
{
    return ::open(QFile::encodeName(folder.filePath(name)).constData(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

int runInFolder(const QString &valgrind, const QDir &folder, char *argv[], QString *error)
{
    const QByteArray dumps = QFile::encodeName(folder.path());
    const QByteArray program = QFile::encodeName(valgrind);
    // The benchmark itself, whatever name it was started by.
    std::vector<char> self(4096);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        *error = QStringLiteral("--counts : impossible de trouver l'exécutable de lenteur-bench");
        return -1;
    }
    self[size_t(length)] = '\0';
    const QByteArray outFile = "--callgrind-out-file=" + dumps + "/lenteur.out";
    const QByteArray logFile = "--log-file=" + QFile::encodeName(folder.filePath(logName));
    // No gdbserver: its pipes in TMPDIR would outlive a valgrind killed after a signal.
    std::vector<const char *> arguments{program.constData(), "--tool=callgrind",
                                        "--collect-atstart=no", "--vgdb=no",
                                        outFile.constData(), logFile.constData(), self.data()};
    for (char **argument = argv + 1; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);

    const int report = openedFile(folder, reportName);
    const int said = openedFile(folder, stderrName);
    const int userStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (report < 0 || said < 0 || userStderr < 0) {
        *error = QStringLiteral("--counts : impossible de préparer le dossier de callgrind « %1 » "
                                "(%2)")
                         .arg(folder.path(), QString::fromLocal8Bit(std::strerror(errno)));
        for (int fd : {report, said, userStderr})
            if (fd >= 0)
                ::close(fd);
        return -1;
    }
    setenv(InstructionCount::dumpFolderVariable, dumps.constData(), 1);
    setenv(stderrVariable, QByteArray::number(userStderr).constData(), 1);
    const pid_t parent = ::getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Its own group, which a signal to this process ends with valgrind's helpers; the report
        // into the folder, valgrind's start's words too, the user's stderr kept for the command.
        if (!SignalCleanup::enterOwnGroup(parent))
            _exit(127);
        ::fcntl(userStderr, F_SETFD, 0);
        ::dup2(report, STDOUT_FILENO);
        ::dup2(said, STDERR_FILENO);
        execv(program.constData(), const_cast<char *const *>(arguments.data()));
        _exit(127);
    }
    const int forkError = errno;
    SignalCleanup::addChild(child);
    unsetenv(InstructionCount::dumpFolderVariable);
    unsetenv(stderrVariable);
    for (int fd : {report, said, userStderr})
        ::close(fd);
    int status = 0;
    pid_t waited = -1;
    if (child > 0) {
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
    }
    const int waitError = errno;
    SignalCleanup::removeChild(child);
    if (child < 0 || waited < 0) {
        *error = QStringLiteral("--counts : impossible de lancer valgrind (%1)")
                         .arg(QString::fromLocal8Bit(
                                 std::strerror(child < 0 ? forkError : waitError)));
        return -1;
    }
    int code = 0;
    if (!endStatus(folder, &code)) {
        *error = failureOf(folder, status, valgrind);
        return -1;
    }
    copyReport(folder);
    return code;
}

} // namespace

int runUnderCallgrind(char *argv[], QString *error)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        *error = QStringLiteral("--counts : valgrind est introuvable dans le PATH (paquet Debian "
                                "valgrind)");
        return -1;
    }
    QTemporaryDir dumps;
    if (!dumps.isValid()) {
        *error = QStringLiteral("--counts : impossible de créer un dossier temporaire pour "
                                "callgrind (%1)")
                         .arg(dumps.errorString());
        return -1;
    }
    const QString folder = dumps.path();
    SignalCleanup::addPath(folder);
    const int status = runInFolder(valgrind, QDir(folder), argv, error);
    // Removed before it is forgotten, so that no signal in between finds it left.
    dumps.remove();
    SignalCleanup::removePath(folder);
    return status;
}

void enterCallgrindRun()
{
    const QByteArray descriptor = qgetenv(stderrVariable);
    if (descriptor.isEmpty())
        return;
    bool read = false;
    const int fd = descriptor.toInt(&read);
    if (read && fd > STDERR_FILENO && ::dup2(fd, STDERR_FILENO) == STDERR_FILENO)
        ::close(fd);
    // Not for what this command starts.
    unsetenv(stderrVariable);
}

void leaveCallgrindRun(int status)
{
    if (!InstructionCount::active())
        return;
    QFile file(QDir(qEnvironmentVariable(InstructionCount::dumpFolderVariable)).filePath(endName));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(status));
}
