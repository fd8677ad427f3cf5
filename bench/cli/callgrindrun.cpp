#include "callgrindrun.h"

#include "instructions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What callgrind said, its last lines, for a run that failed.
QString logTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QStringList tail;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - 3); i < lines.size(); ++i)
        tail.append(QString::fromLocal8Bit(lines[i]).trimmed());
    return tail.join(QStringLiteral(" / "));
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
    const QByteArray folder = QFile::encodeName(dumps.path());
    const QByteArray program = QFile::encodeName(valgrind);
    // The benchmark itself, whatever name it was started by.
    std::vector<char> self(4096);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        *error = QStringLiteral("--counts : impossible de trouver l'exécutable de lenteur-bench");
        return -1;
    }
    self[size_t(length)] = '\0';
    const QByteArray outFile = "--callgrind-out-file=" + folder + "/lenteur.out";
    const QByteArray logFile = "--log-file=" + folder + "/valgrind.log";
    std::vector<const char *> arguments{program.constData(), "--tool=callgrind",
                                        "--collect-atstart=no", outFile.constData(),
                                        logFile.constData(), self.data()};
    for (char **argument = argv + 1; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);

    setenv(InstructionCount::dumpFolderVariable, folder.constData(), 1);
    const pid_t child = fork();
    if (child == 0) {
        execv(program.constData(), const_cast<char *const *>(arguments.data()));
        _exit(127);
    }
    unsetenv(InstructionCount::dumpFolderVariable);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) {
        *error = QStringLiteral("--counts : impossible de lancer valgrind (%1)")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    if (WIFSIGNALED(status)) {
        *error = QStringLiteral("--counts : le passage sous callgrind a été arrêté par le signal "
                                "%1 (%2)")
                         .arg(WTERMSIG(status))
                         .arg(logTail(dumps.filePath(QStringLiteral("valgrind.log"))));
        return -1;
    }
    const int code = WEXITSTATUS(status);
    // The child exits 127 when valgrind could not be executed, before valgrind logged anything.
    if (code == 127 && logTail(dumps.filePath(QStringLiteral("valgrind.log"))).isEmpty()) {
        *error = QStringLiteral("--counts : impossible d'exécuter %1").arg(valgrind);
        return -1;
    }
    return code;
}
