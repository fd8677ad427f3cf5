#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct RtfDocument;

// How one reading of a rich-text file agrees with a reference reading of it (LibreOffice's):
// the texts compared with all whitespace taken as one space, and the characters each reader
// shows bold, italic, underlined or struck through, blanks not counted.
//
// LibreOffice's text export writes its own bullet (•, ◦ or ▪) for every bulleted paragraph,
// whatever the document's bullet is (a list whose bullet is "X" exports "•"): a second figure
// compares such a bullet with any one-character word of ours.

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
    bool refusedByBoth = false; // no rich-text header: both readers show its bytes as text
    bool exactText = false;
    bool exactButBullets = false; // the same text, when a bullet of the reference is any sign
    double similarity = 0; // bullets as any sign; 0 where refused
    double strictSimilarity = 0;
    bool similarityBelowBound = false; // the texts differ more than similarity says
    FormatCounts ours;
    FormatCounts reference;
};

struct CorpusAgreement
{
    std::vector<FileAgreement> files;
    int accepted() const;
    int refusedByBoth() const;
    int exactTexts() const;
    int exactTextsButBullets() const;
    // The similarity that a tenth of the accepted files are at or below.
    double tenthPercentileSimilarity(bool strict = false) const;
    // Of the files where either reader shows this format: how many, and how many of them agree
    // within tolerance (a share of the reference's count).
    int filesUsing(FormatKind kind) const;
    int filesAgreeing(FormatKind kind, double tolerance) const;
    int filesUsingFonts() const;
    int fontsAgreeing() const;
    int sizesAgreeing() const;

private:
    int count(const std::function<bool(const FileAgreement &)> &holds) const;
};

// Every run of whitespace as one space, none at either end.
QString normalisedText(const QString &text);

enum class Bullets { Strict, AnyBullet };

// 2 × the longest common subsequence of the two texts' words over their number of words, 1 for
// two empty texts; with AnyBullet, a bullet of the reference's matches any one-character word of
// ours. Past maxShare of edits the search stops: the result is then an upper bound.
double wordSimilarity(const QString &ours, const QString &reference, Bullets bullets,
                      bool *belowBound, double maxShare = 0.2);

FormatCounts formatCounts(const RtfDocument &document);

// Reads every NAME.rtf of folder that has the reference NAME.txt and a line in formats.tsv.
CorpusAgreement measureFolder(const QString &folder);

// The figures, one line each, in French.
QStringList agreementReport(const CorpusAgreement &corpus);
