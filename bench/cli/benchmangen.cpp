// benchmangen: writes the man page of lenteur-bench, at build time, into the file it is given.
#include "manpage.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Utilisation : benchmangen FICHIER\n");
        return 2;
    }
    QFile page(QFile::decodeName(argv[1]));
    const QByteArray roff = benchManPage(QStringLiteral(LENTEUR_VERSION)).toUtf8();
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(roff) != roff.size()) {
        std::fprintf(stderr, "benchmangen : impossible d'écrire %s : %s\n", argv[1],
                     qPrintable(page.errorString()));
        return 1;
    }
    return 0;
}
