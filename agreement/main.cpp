// rtf-agreement FOLDER [--files]: how the rich-text reader agrees with the reference readings
// written by scripts/rtf-references.py, in figures; --files adds one line per file.

#include "agreement.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString &line)
{
    // The UTF-8 bytes live until the end of this statement, long enough for puts, which adds the
    // newline itself.
    std::puts(line.toUtf8().constData());
}

// Columns are separated by tabs: name, similarity, whether the text is identical, four pairs of
// counts in FormatKind order, fonts, sizes. A less-than sign before the similarity marks it as an
// upper bound. A refused file has two columns only.
QString fileLine(const FileAgreement &f)
{
    if (!f.accepted)
        return f.name + u"\trefusé"_s;
    QString line = QStringLiteral("%1\t%2%3\t%4")
                           .arg(f.name, f.similarityBelowBound ? u"<"_s : QString())
                           .arg(f.similarity, 0, 'f', 3)
                           .arg(f.exactText ? u"identique"_s : u"différent"_s);
    for (int kind = 0; kind < formatKindCount; ++kind)
        line += QStringLiteral("\t%1/%2")
                        .arg(f.ours.characters[kind])
                        .arg(f.reference.characters[kind]);
    return line
            + QStringLiteral("\t%1/%2\t%3/%4")
                      .arg(f.ours.font, f.reference.font)
                      .arg(f.ours.points)
                      .arg(f.reference.points);
}

} // namespace

// Returns 2 without a folder, 1 when no file was measured and 0 otherwise, whatever the figures:
// poor agreement does not change the exit status.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage : rtf-agreement DOSSIER [--files]\n", stderr);
        return 2;
    }
    // The folder must be the first argument, while --files is looked for anywhere in the list.
    const CorpusAgreement corpus = measureFolder(arguments.first());
    if (corpus.files.empty()) {
        std::fputs("rtf-agreement : aucun fichier de référence (formats.tsv) dans ce dossier\n",
                   stderr);
        return 1;
    }
    if (arguments.contains(u"--files"_s)) {
        for (const FileAgreement &f : corpus.files)
            printLine(fileLine(f));
    }
    for (const QString &line : agreementReport(corpus))
        printLine(line);
    return 0;
}
