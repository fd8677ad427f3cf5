#include "output.h"

#include "exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace {

int firstOutputError = 0;

} // namespace

void printText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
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
    QSaveFile save(file.path);
    if (bytes.isEmpty() || !save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size()
        || !save.commit())
        throw EStreamError(QStringLiteral("Impossible d'écrire \"%1\" : %2")
                                   .arg(file.path,
                                        bytes.isEmpty() ? QStringLiteral("image vide")
                                                        : save.errorString()));
}

QString outputDirectoryOf(const std::string &option)
{
    return QFile::decodeName(QByteArray::fromStdString(option));
}

void checkOutputDirectory(const QString &path)
{
    const QFileInfo directory(path);
    if (!directory.isDir())
        throw EStreamError(QStringLiteral("--output-dir : « %1 » n'est pas un dossier").arg(path));
    if (!directory.isWritable())
        throw EStreamError(
                QStringLiteral("--output-dir : le dossier « %1 » n'est pas accessible en écriture")
                        .arg(path));
}
