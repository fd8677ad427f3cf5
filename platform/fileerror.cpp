/*
 * Turns an errno value into a French reason, and sets that reason after the file's name when an
 * opening failed. The value comes as an argument and errno itself is not read here, so a caller
 * has to keep it before another call overwrites it.
 */
#include "fileerror.h"

#include "textcodec.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("Le fichier n'existe pas");
    case EACCES:
    case EPERM:
        return QStringLiteral("Accès refusé");
    case EISDIR:
        return QStringLiteral("C'est un répertoire");
    case ENOTDIR:
        return QStringLiteral("Un élément du chemin n'est pas un répertoire");
    case ENAMETOOLONG:
        return QStringLiteral("Nom de fichier trop long");
    case ELOOP:
        return QStringLiteral("Trop de liens symboliques");
    // The process's own limit and the whole system's read the same to the user.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Trop de fichiers ouverts");
    case ENOMEM:
        return QStringLiteral("Mémoire insuffisante");
    case EIO:
        return QStringLiteral("Erreur d'entrée-sortie");
    case EINVAL:
        return QStringLiteral("Ce n'est pas un fichier ordinaire");
    case EFBIG:
        return QStringLiteral("Fichier trop grand : la limite de taille des fichiers (ulimit -f) "
                              "est atteinte");
    case ENOSPC:
        return QStringLiteral("Plus de place sur le disque");
    case EDQUOT:
        return QStringLiteral("Quota de disque dépassé");
    case EROFS:
        return QStringLiteral("Système de fichiers en lecture seule");
    default:
        // The number goes in first and can hold no % mark, so chaining is harmless: EPIPE, 32 on
        // Linux, gives "Erreur système 32 (...)" with strerror's text, in the locale's language,
        // between the parentheses.
        return QStringLiteral("Erreur système %1 (%2)")
                .arg(error)
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString fileOpenErrorText(const std::string &fileName, int error)
{
    // Both arguments go in with one call, so a file named "a%2.txt" keeps its %2 instead of having
    // the reason put there.
    return QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
            .arg(decodeAnsiText(fileName), systemErrorText(error));
}
