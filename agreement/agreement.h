#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct RtfDocument;

// How one reading of a rich-text file agrees with a reference reading of it (LibreOffice's):
// the texts compared with all whitespace taken as one space, and the characters each reader
// shows bold, italic, underlined or struck through, blanks not counted.

enum class FormatKind { Bold, Italic, Underline, Strike };
constexpr int formatKindCount = 4;

struct FormatCounts
{
    qint64 characters[formatKindCount] = {};
    QString font; // the font most characters have, "" where none is named
    double points = 0; // the size most characters have
};

struct FileAgreement
{
    QString name;
    bool accepted = false;
    bool exactText = false;
    double similarity = 0; // 0 where refused
    bool similarityBelowBound = false; // the texts differ more than similarity says
    FormatCounts ours;
    FormatCounts reference;
};

struct CorpusAgreement
{
    std::vector<FileAgreement> files;
    int accepted() const;
    int exactTexts() const;
    // The similarity that a tenth of the accepted files are below.
    double tenthPercentileSimilarity() const;
    // Of the files where either reader shows this format: how many, and how many of them agree
    // within tolerance (a share of the reference's count).
    int filesUsing(FormatKind kind) const;
    int filesAgreeing(FormatKind kind, double tolerance) const;
    int filesUsingFonts() const;
    int fontsAgreeing() const;
    int sizesAgreeing() const;
};

// Every run of whitespace as one space, none at either end.
QString normalisedText(const QString &text);

// 2 × the longest common subsequence of the two texts' words over their number of words, 1 for
// two empty texts. Past maxShare of edits the search stops: the result is then an upper bound.
double wordSimilarity(const QString &normalisedA, const QString &normalisedB, bool *belowBound,
                      double maxShare = 0.2);

FormatCounts formatCounts(const RtfDocument &document);

// Reads every NAME.rtf of folder that has the reference NAME.txt and a line in formats.tsv.
CorpusAgreement measureFolder(const QString &folder);

// The figures, one line each, in French.
QStringList agreementReport(const CorpusAgreement &corpus);
