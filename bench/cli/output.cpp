/*
 * Sends a command's report to stdout and puts its result files in place. A failed write to stdout
 * is only recorded, for outputError() to give later, while a bad folder, a link or a failed save
 * throws EStreamError at once.
 */
#include "output.h"

#include "exception.h"
#include "fileerror.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

int firstOutputError = 0;

} // namespace

void printText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A short count is a failure too. EIO stands in when errno is 0, since 0 would read as no
    // error.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        && firstOutputError == 0)
        firstOutputError = errno != 0 ? errno : EIO;
}

int outputError()
{
    return firstOutputError;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void refuseLink(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        throw EStreamError(QStringLiteral("« %1 » est un lien symbolique : lenteur-bench n'écrit "
                                          "pas à travers")
                                   .arg(path));
}

void saveFile(const OutputFile &file)
{
    refuseLink(file.path);
    const QByteArray bytes = file.bytes();
    const auto failed = [&file](const QString &cause) {
        return EStreamError(QStringLiteral("Impossible d'écrire \"%1\" : %2").arg(file.path, cause));
    };
    // pngOf() drops the result of save(), so an image that cannot be encoded arrives here as no
    // bytes; throwing now keeps an empty file from replacing the one in place.
    if (bytes.isEmpty())
        throw failed(QStringLiteral("image vide"));
    // Unbuffered, so that the system's cause of a failed write is read right after the call
    // that met it, before a later flush or the clean-up can overwrite it; the file in place is
    // left whole, as the file beside it is removed.
    QSaveFile save(file.path);
    // Cleared so that an error left by an earlier call is not reported as this one's cause.
    errno = 0;
    bool written = save.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            && save.write(bytes) == bytes.size();
    // Copied at once, as errno is reset before commit(), which can fail for a reason of its own.
    int error = errno;
    if (written) {
        errno = 0;
        written = save.commit();
        error = errno;
    }
    // With errno still 0 the failure came without a system cause, and Qt's own message is given.
    if (!written)
        throw failed(error != 0 ? systemErrorText(error) : save.errorString());
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QString outputDirectoryOf(const std::string &option)
{
    return QFile::decodeName(QByteArray::fromStdString(option));
}

void checkOutputDirectory(const QString &path)
{
    const QFileInfo directory(path);
    // False for a missing path too; a link to a folder passes, as QFileInfo follows it.
    if (!directory.isDir())
        throw EStreamError(QStringLiteral("--output-dir : « %1 » n'est pas un dossier").arg(path));
    if (!directory.isWritable())
        throw EStreamError(
                QStringLiteral("--output-dir : le dossier « %1 » n'est pas accessible en écriture")
                        .arg(path));
}
