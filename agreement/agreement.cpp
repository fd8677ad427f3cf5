/*
 * Measures how closely a rich-text reader agrees with reference readings kept in a folder.
 * measureFolder takes the file names from formats.tsv and compares each file's text with the .txt
 * beside it and its formats with the counts on its line. Texts pass through normalisedText, then
 * become word numbers for an edit distance with a cap, which bounds the work on very different
 * pairs. The methods of CorpusAgreement count over the stored results without reading a file
 * again, and agreementReport puts those counts into lines.
 */
#include "agreement.h"

#include "rtfdocumentwriter.h"
#include "rtfreader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

// A space is written only when the next visible character arrives, so trailing blanks never reach
// the result; leading ones are dropped because space stays false while the result is empty.
QString normalisedText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            space = !result.isEmpty();
            continue;
        }
        if (space)
            result += u' ';
        space = false;
        result += c;
    }
    return result;
}

namespace {

constexpr int bulletId = -1;

// Each word as a number, the same for the same word in either text; with AnyBullet, the
// reference's bullets are bulletId.
std::vector<int> wordIds(const QString &text, QHash<QStringView, int> *ids,
                         std::vector<bool> *single, bool bulletsAreAny)
{
    std::vector<int> words;
    for (QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        if (bulletsAreAny && (word == u"•" || word == u"◦" || word == u"▪")) {
            words.push_back(bulletId);
            continue;
        }
        // Ids run from 0 in order of first appearance over both texts, since the two calls share
        // ids and single. Each new id adds one entry to single, so that single[id] describes that
        // word. The keys are views into the texts, which must outlive the map.
        auto id = ids->constFind(word);
        if (id == ids->cend()) {
            id = ids->insert(word, int(ids->size()));
            single->push_back(word.size() == 1 || (word.size() == 2 && word[0].isHighSurrogate()));
        }
        words.push_back(id.value());
    }
    return words;
}

// The fewest insertions and deletions that turn a into b (Myers' greedy search), or -1 past
// maxEdits. A bullet in b matches any one-character word of a.
qint64 editDistance(const std::vector<int> &a, const std::vector<int> &b,
                    const std::vector<bool> &single, qint64 maxEdits)
{
    // wordA indexes single, so a must hold no bulletId: wordSimilarity numbers our text with
    // bulletsAreAny false.
    const auto same = [&](qint64 x, qint64 y) {
        const int wordA = a[size_t(x)], wordB = b[size_t(y)];
        return wordA == wordB || (wordB == bulletId && single[size_t(wordA)]);
    };
    const qint64 n = qint64(a.size()), m = qint64(b.size());
    // furthest[offset + k] is the furthest x reached on diagonal k = x - y. The neighbours of
    // -maxEdits and maxEdits are read too, hence 2 * maxEdits + 3 entries. The zeros let d = 0
    // start from x = 0.
    std::vector<qint64> furthest(size_t(2 * maxEdits + 3), 0);
    const qint64 offset = maxEdits + 1;
    for (qint64 d = 0; d <= maxEdits; ++d) {
        // After d edits only diagonals of the parity of d can be reached. Stepping by 2 leaves the
        // neighbours with their values from d - 1, so one array is enough.
        for (qint64 k = -d; k <= d; k += 2) {
            // Diagonal k is reached by an insertion from k + 1, which keeps x, or by a deletion
            // from k - 1, which adds one, whichever gets further. At k = -d and k = d only one
            // neighbour has been reached.
            qint64 x = (k == -d || (k != d && furthest[offset + k - 1] < furthest[offset + k + 1]))
                    ? furthest[offset + k + 1]
                    : furthest[offset + k - 1] + 1;
            qint64 y = x - k;
            while (x < n && y < m && same(x, y))
                ++x, ++y;
            furthest[offset + k] = x;
            if (x >= n && y >= m)
                return d;
        }
    }
    return -1;
}

} // namespace

double wordSimilarity(const QString &ours, const QString &reference, Bullets bullets,
                      bool *belowBound, double maxShare)
{
    QHash<QStringView, int> ids;
    std::vector<bool> single;
    const std::vector<int> a = wordIds(ours, &ids, &single, false);
    const std::vector<int> b = wordIds(reference, &ids, &single, bullets == Bullets::AnyBullet);
    const qint64 total = qint64(a.size() + b.size());
    *belowBound = false;
    if (total == 0)
        return 1;
    // Ten words on each side and a share of 0.2 allow 4 edits. One word replaced is a deletion and
    // an insertion, giving 18 / 20 = 0.9; three replaced need 6 edits, so the search gives up and
    // the result is 16 / 20 = 0.8 with belowBound set.
    const qint64 maxEdits = qint64(std::ceil(maxShare * double(total)));
    qint64 edits = editDistance(a, b, single, maxEdits);
    if (edits < 0) {
        *belowBound = true;
        edits = maxEdits;
    }
    return double(total - edits) / double(total);
}

FormatCounts formatCounts(const RtfDocument &document)
{
    FormatCounts counts;
    QMap<QString, qint64> fonts;
    QMap<int, qint64> sizes;
    for (const RtfParagraph &paragraph : document.paragraphs) {
        for (const RtfRun &run : paragraph.runs) {
            if (run.label)
                continue; // the reference's formats are of the text alone
            const qint64 shown = std::count_if(run.text.cbegin(), run.text.cend(),
                                               [](QChar c) { return !c.isSpace(); });
            if (shown == 0)
                continue;
            const RtfCharFormat &format = run.format;
            const bool kinds[formatKindCount]
                    = {format.bold, format.italic, format.underline, format.strike};
            for (int kind = 0; kind < formatKindCount; ++kind)
                counts.characters[kind] += kinds[kind] ? shown : 0;
            // A font number without an entry in the font table is counted under the empty name,
            // which can win too.
            const auto font = document.fonts.find(format.font);
            fonts[font == document.fonts.end() ? QString() : font->second] += shown;
            sizes[format.halfPoints] += shown;
        }
    }
    // max_element keeps the first of equal values and QMap runs in key order, so a tie goes to the
    // font name that sorts first, or to the smaller size.
    const auto most = [](const auto &map) {
        return std::max_element(map.keyValueBegin(), map.keyValueEnd(),
                                [](auto x, auto y) { return x.second < y.second; });
    };
    if (!fonts.isEmpty())
        counts.font = most(fonts)->first;
    if (!sizes.isEmpty())
        counts.points = most(sizes)->first / 2.0;
    return counts;
}

namespace {

// A line holds the file name, four counts in FormatKind order, the font and the size, separated by
// tabs. A later line for the same name replaces the earlier one, and a file that can't be opened
// gives an empty map.
QMap<QString, FormatCounts> readReferenceFormats(const QString &path)
{
    QMap<QString, FormatCounts> result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        const QStringList fields = line.split(u'\t');
        if (line.startsWith(u'#') || fields.size() < 7)
            continue;
        FormatCounts counts;
        for (int kind = 0; kind < formatKindCount; ++kind)
            counts.characters[kind] = fields[1 + kind].toLongLong();
        counts.font = fields[5];
        counts.points
                = QStringView(fields[6]).chopped(fields[6].endsWith(u"pt") ? 2 : 0).toDouble();
        result.insert(fields[0], counts);
    }
    return result;
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Both early returns leave accepted false and the similarities at 0. A file that can't be opened
// therefore counts as a failure, not as one refused by both readers.
FileAgreement measureFile(const QString &path, const FormatCounts &reference)
{
    FileAgreement result;
    result.name = QFileInfo(path).fileName();
    result.reference = reference;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    RtfDocument document;
    QString error;
    result.accepted = readRtf(bytes.constData(), bytes.size(), &document, &error);
    // The last three characters are replaced, so lettre.rtf gives lettre.txt; names in formats.tsv
    // need a three-letter extension.
    QString referencePath = path;
    referencePath.replace(referencePath.size() - 3, 3, u"txt"_s);
    const QString theirs = normalisedText(readUtf8(referencePath));
    if (!result.accepted) {
        // Without the header, LibreOffice too reads it as text, in whatever encoding it guesses.
        result.refusedByBoth = !bytes.trimmed().startsWith("{\\rtf");
        return result;
    }
    const QString ours = normalisedText(rtfPlainText(document, INT_MAX));
    result.exactText = ours == theirs;
    bool strictBelowBound = false;
    result.strictSimilarity = result.exactText
            ? 1.0
            : wordSimilarity(ours, theirs, Bullets::Strict, &strictBelowBound);
    result.similarity = result.exactText
            ? 1.0
            : wordSimilarity(ours, theirs, Bullets::AnyBullet, &result.similarityBelowBound);
    // Comparing doubles is exact here: no edits give total / total, which is 1, and a capped
    // search subtracts at least one edit.
    result.exactButBullets = result.similarity == 1.0;
    result.ours = formatCounts(document);
    return result;
}

// With a tolerance of 0.02 and a reference of 1000, ours may lie from 980 to 1020. Against a
// reference of 0 only 0 agrees, whatever the tolerance.
bool countsAgree(qint64 ours, qint64 reference, double tolerance)
{
    return std::abs(double(ours - reference)) <= tolerance * double(reference);
}

// A file uses a format where either reader shows some of its characters so.
bool usesFormat(const FileAgreement &f, int kind)
{
    return f.accepted && (f.ours.characters[kind] > 0 || f.reference.characters[kind] > 0);
}

} // namespace

CorpusAgreement measureFolder(const QString &folder)
{
    CorpusAgreement corpus;
    const QDir dir(folder);
    const QMap<QString, FormatCounts> references
            = readReferenceFormats(dir.filePath(u"formats.tsv"_s));
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        const QString path = dir.filePath(it.key());
        if (QFile::exists(path))
            corpus.files.push_back(measureFile(path, it.value()));
    }
    return corpus;
}

int CorpusAgreement::count(const std::function<bool(const FileAgreement &)> &holds) const
{
    return int(std::count_if(files.cbegin(), files.cend(), holds));
}

int CorpusAgreement::accepted() const
{
    return count([](const FileAgreement &f) { return f.accepted; });
}

int CorpusAgreement::refusedByBoth() const
{
    return count([](const FileAgreement &f) { return f.refusedByBoth; });
}

int CorpusAgreement::exactTexts() const
{
    return count([](const FileAgreement &f) { return f.exactText; });
}

int CorpusAgreement::exactTextsButBullets() const
{
    return count([](const FileAgreement &f) { return f.exactButBullets; });
}

// Refused files are left out, and 0 is returned when no file was accepted. With 25 values the rank
// is ceil(2.5) = 3, the third lowest; with 10 or fewer it is the lowest.
double CorpusAgreement::tenthPercentileSimilarity(bool strict) const
{
    std::vector<double> values;
    for (const FileAgreement &f : files) {
        if (f.accepted)
            values.push_back(strict ? f.strictSimilarity : f.similarity);
    }
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The nearest rank: at least a tenth of the values are at or below it.
    const size_t rank = size_t(std::ceil(0.1 * double(values.size())));
    return values[std::max<size_t>(rank, 1) - 1];
}

int CorpusAgreement::filesUsing(FormatKind kind) const
{
    return count([kind](const FileAgreement &f) { return usesFormat(f, int(kind)); });
}

int CorpusAgreement::filesAgreeing(FormatKind kind, double tolerance) const
{
    const int k = int(kind);
    return count([k, tolerance](const FileAgreement &f) {
        return usesFormat(f, k)
                && countsAgree(f.ours.characters[k], f.reference.characters[k], tolerance);
    });
}

// fontsAgreeing and sizesAgreeing repeat this condition because the report gives them as shares of
// this count, so a change here belongs in all three.
int CorpusAgreement::filesUsingFonts() const
{
    return count([](const FileAgreement &f) { return f.accepted && !f.reference.font.isEmpty(); });
}

int CorpusAgreement::fontsAgreeing() const
{
    return count([](const FileAgreement &f) {
        return f.accepted && !f.reference.font.isEmpty()
                && f.ours.font.compare(f.reference.font, Qt::CaseInsensitive) == 0;
    });
}

int CorpusAgreement::sizesAgreeing() const
{
    return count([](const FileAgreement &f) {
        // Our sizes are multiples of half a point, so 0.25 absorbs a rounded reference without
        // joining neighbours: 11.9 agrees with 12, 11.5 does not.
        return f.accepted && !f.reference.font.isEmpty()
                && std::abs(f.ours.points - f.reference.points) < 0.25;
    });
}

QStringList agreementReport(const CorpusAgreement &corpus)
{
    const auto share = [](int part, int whole) {
        return QStringLiteral("%1 sur %2 (%3 %)")
                .arg(part)
                .arg(whole)
                .arg(whole ? 100.0 * part / whole : 0.0, 0, 'f', 1);
    };
    const int files = int(corpus.files.size());
    QStringList lines;
    // A file that neither reader takes as rich text is not one this reader failed.
    const int refused = corpus.refusedByBoth();
    lines << u"Fichiers acceptés : "_s + share(corpus.accepted(), files - refused)
                    + QStringLiteral(", et %1 refusés par les deux lecteurs").arg(refused);
    lines << u"Texte identique (espaces normalisés) : "_s
                    + share(corpus.exactTexts(), corpus.accepted());
    lines << u"Texte identique, puces comprises comme puces : "_s
                    + share(corpus.exactTextsButBullets(), corpus.accepted());
    lines << QStringLiteral("Similarité au 10e centile : %1 (%2 sans comprendre les puces)")
                     .arg(corpus.tenthPercentileSimilarity(), 0, 'f', 3)
                     .arg(corpus.tenthPercentileSimilarity(true), 0, 'f', 3);
    const char16_t *names[formatKindCount] = {u"Gras", u"Italique", u"Souligné", u"Barré"};
    for (int kind = 0; kind < formatKindCount; ++kind) {
        lines << QString::fromUtf16(names[kind]) + u" à 2 % près : "_s
                        + share(corpus.filesAgreeing(FormatKind(kind), 0.02),
                                corpus.filesUsing(FormatKind(kind)));
    }
    lines << u"Police dominante identique : "_s
                    + share(corpus.fontsAgreeing(), corpus.filesUsingFonts());
    lines << u"Taille dominante identique : "_s
                    + share(corpus.sizesAgreeing(), corpus.filesUsingFonts());
    return lines;
}
