#include "rtfreader.h"

#include "rtfcodepage.h"
#include "rtffonts.h"
#include "rtflists.h"
#include "rtfwords.h"
#include "textcodec.h"

#include <QRegularExpression>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QByteArrayView>
#else
#include "qt6names.h" // compat/: stand-ins for the Qt 6 names used here, for the Qt 5 probes
#endif

#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Deeper than any word processor nests (real files reach a few thousand); the group stack costs
// a few dozen bytes a level, and every level costs the input at least one byte.
constexpr size_t maxDepth = 10000;
constexpr int maxWordLength = 32;
// Larger parameters saturate here; list identifiers use all 32 bits.
constexpr int parameterLimit = std::numeric_limits<int>::max();
constexpr int maxUnicodeSkip = 255;
constexpr int maxHalfPoints = 3276; // 1638 points, the largest size a view shows
constexpr qsizetype maxFontNameLength = 256;
// Text with no \fs is 12 points.
constexpr int defaultHalfPoints = 24;
// Distinct code pages a document may name before the others read as Windows-1252.
constexpr size_t maxCodePages = 64;
// A field's instruction is kept this far, enough for any SYMBOL field.
constexpr qsizetype maxInstructionLength = 256;

enum class Destination {
    Text,
    FontTable,
    ColorTable,
    FieldInstruction,
    ListTable,
    LevelText,
    LegacyNumbering, // \pn: the numbering of paragraphs written before list tables
    LegacyNumberBefore, // its \pntxtb
    LegacyNumberAfter, // its \pntxta
    Skip
};

// A field being read: where its group is, and how much text the document had when it began.
struct Field
{
    size_t depth;
    quint64 charactersBefore;
    QString instruction;
};

// What a run's associated properties (\ab, \ai, \af, \afs) give East Asian text, when they
// follow \dbch: Chinese, Japanese and Korean characters are drawn with them.
struct EastAsianFormat
{
    std::optional<bool> bold;
    std::optional<bool> italic;
    int font = -1;
    int halfPoints = 0;

    bool isEmpty() const { return !bold && !italic && font < 0 && halfPoints == 0; }
};

struct Group
{
    RtfCharFormat format;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool inUpr = false; // within \upr, whose \ud group holds the text that counts
    Destination uprDestination = Destination::Text; // where \upr stood
    Destination beforeStar = Destination::Text; // what \* made this group skip
    bool afterStar = false; // \* was the last word: the destination it marks comes next
    bool atStart = true; // nothing read yet in the group: only here does \* mark a destination
    bool inNote = false; // in a footnote's or an endnote's own text
    bool eastAsian = false; // after \dbch: associated properties are East Asian text's
    EastAsianFormat eastAsianFormat;
    bool inTable = false; // \intbl: the paragraph is in a table
    bool listFallback = false; // in \listtext or \pntext: the label for readers without lists
    int listOverride = 0; // the paragraph's list (\ls), 0 for none
    int listLevel = 0; // and its level in it
    bool inShape = false; // in a drawing's instruction, whose text is its text box's alone
    bool inTextBox = false; // in a text box's text, shown in paragraphs of its own
};

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A paragraph's \pn: a bullet, or a number of its level with text before and after it.
struct LegacyNumbering
{
    bool bullet = false;
    int level = 0; // 0 for the body level
    int format = 0; // as \levelnfc
    int start = 1;
    int font = -1;
    QString before; // as read, bytes as code points: the font says what they draw
    QString after;
};

class Reader
{
public:
    Reader(const char *data, qint64 size, RtfDocument *document)
        : m_data(reinterpret_cast<const unsigned char *>(data)), m_size(size), m_document(document)
    {
    }

    bool read(QString *error);

private:
    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }
    Group &group() { return m_groups.back(); }

    bool step();
    bool endGroup();
    bool readControl();
    bool readControlWord();
    bool readControlSymbol();
    bool controlWord(std::string_view word, bool hasParameter, int parameter);
    RtfCharFormat defaultFormat() const;
    void endRow(bool nested);
    void setDocumentCodePage(int number);
    void flushCells();
    void endField();
    void beginTextBox();
    void breakForTextBox();
    void textWord(RtfWord word, bool hasParameter, int parameter, char16_t character);
    void tableText(char16_t c);
    void character(char16_t c);
    void byteCharacter(unsigned char byte);
    void utf8Byte(unsigned char byte);
    char16_t fontCharacter(char16_t c);
    void closeByteSequence();
    void paragraph();
    void numberParagraph();
    enum class RunKind { Text, Label, CellEnds };
    void appendRun(const QString &text, const RtfCharFormat &format, RunKind kind = RunKind::Text);
    void appendCharacter(char16_t c);
    void setEastAsian(RtfWord word, bool hasParameter, int parameter);
    QString &openRun(const RtfCharFormat &format, RunKind kind);
    static QString &openRun(std::vector<RtfRun> &runs, const RtfCharFormat &format, RunKind kind);
    void beginText();
    void endCellParagraph();
    bool takesPlainText();
    void skipText();
    void appendPlainText();
    QString labelText(const RtfLists::Label &label);
    void listWord(RtfWord word, int parameter);
    void legacyWord(RtfWord word, int parameter, char16_t value);
    QString legacyLabel();

    const unsigned char *m_data;
    qint64 m_size;
    qint64 m_position = 0;
    RtfDocument *m_document;
    RtfCodePage &codePage(int number);
    RtfCodePage &activeCodePage();
    RtfCodePage &fontCodePage(int font);

    std::unordered_map<int, std::unique_ptr<RtfCodePage>> m_codePages;
    int m_documentCodePage = 1252;
    std::unordered_map<int, int> m_fontCodePages; // by font: 0 for the document's
    int m_leadByte = -1; // the first byte of a double-byte character, until its second
    Utf8Stream m_utf8; // the bytes of a UTF-8 page's character, until its last
    char16_t m_highSurrogate = 0; // the first half of a pair of \u, until its second
    int m_cachedFont = -2; // the font whose page activeCodePage last found
    RtfCodePage *m_cachedPage = nullptr;
    std::vector<Group> m_groups;
    bool m_finished = false;
    int m_pendingSkip = 0;
    int m_defaultFont = -1;
    // Notes are counted apart, each in its own format; a mark is written as a footnote's until
    // the note after it says it is an endnote's.
    struct NoteMark
    {
        size_t paragraph = 0;
        size_t run = 0;
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    void markNote();
    void markEndnote();
    int m_footnotes = 0;
    int m_endnotes = 0;
    int m_footnoteFormat = 0;
    int m_endnoteFormat = 0;
    std::optional<NoteMark> m_lastMark; // until its note begins
    std::optional<NoteMark> m_noteMark; // the mark of the note being read
    int m_pendingCells = 0; // cells ended since the last text of the row
    int m_pendingNestedCells = 0; // and of a nested table's row
    bool hasPendingCells() const { return m_pendingCells > 0 || m_pendingNestedCells > 0; }
    std::vector<Field> m_fields; // being read, innermost last
    quint64 m_characters = 0; // of text kept so far
    int m_fontIndex = 0;
    QString m_fontName;
    bool m_technicalFont = false; // the font being defined is of the \ftech family
    RtfColor m_color;
    RtfLists m_lists;
    std::optional<LegacyNumbering> m_legacyNumbering; // of the paragraph, until \pard
    int m_legacyCount = 0;
    int m_legacyLevelBefore = -1; // of the paragraph before, -1 where it had no \pn number
    std::vector<RtfRun> m_listFallback; // of the paragraph being read, until its label is known
    bool m_paragraphNumbered = false; // its label, or its fallback, is in place
    QString m_error;
};

// What word processors start a document with: \rtf1, and also \rtf0, or \rtf with no version
// before the next word or text.
bool hasRtfHeader(QByteArrayView bytes)
{
    if (!bytes.startsWith("{\\rtf"))
        return false;
    const QByteArrayView rest = bytes.sliced(5);
    if (rest.isEmpty())
        return true;
    const auto first = static_cast<unsigned char>(rest[0]);
    if (isDigit(first))
        return (first == '0' || first == '1')
                && (rest.size() == 1 || !isDigit(static_cast<unsigned char>(rest[1])));
    return !isLetter(first);
}

bool Reader::read(QString *error)
{
    if (!hasRtfHeader(QByteArrayView(m_data, m_size))) {
        *error = QStringLiteral("Ce n'est pas du texte enrichi");
        return false;
    }
    while (m_position < m_size) {
        if (!step()) {
            *error = m_error;
            return false;
        }
    }
    // A file cut short is read as far as it goes, as word processors read it: its groups end
    // with it.
    while (!m_groups.empty())
        endGroup();
    return true;
}

bool Reader::step()
{
    if (m_finished) { // what comes after the document's group is not the document's
        m_position = m_size;
        return true;
    }
    const unsigned char c = m_data[m_position++];
    switch (c) {
    case '{':
        closeByteSequence();
        m_leadByte = -1;
        if (m_groups.size() >= maxDepth)
            return fail(QStringLiteral("Groupes imbriqués sur plus de %1 niveaux").arg(maxDepth));
        if (m_groups.empty()) {
            m_groups.emplace_back();
            group().format = defaultFormat();
        } else {
            m_groups.push_back(group());
            group().atStart = true;
        }
        m_pendingSkip = 0;
        return true;
    case '}':
        return endGroup();
    case '\\':
        return readControl();
    case '\r':
    case '\n':
        return true;
    default:
        if (!m_groups.empty()) {
            group().atStart = false;
            if (((c >= 0x20 && c < 0x7F) || (c >= 0x80 && !activeCodePage().isMultiByte()))
                && takesPlainText()) {
                appendPlainText();
                return true;
            }
            if (group().destination == Destination::Skip && m_leadByte < 0
                && !activeCodePage().doubleByte) {
                skipText(); // a picture's hex digits, most often
                return true;
            }
            byteCharacter(c);
        }
        return true;
    }
}

// The bytes of a skipped destination up to the next that means more than itself: read one by
// one, they would stand for nothing.
void Reader::skipText()
{
    while (m_position < m_size) {
        const unsigned char c = m_data[m_position];
        if (c == '\\' || c == '{' || c == '}')
            break;
        ++m_position;
    }
}

bool Reader::endGroup()
{
    m_leadByte = -1;
    if (m_groups.empty())
        return fail(QStringLiteral("Accolade fermante sans groupe ouvert"));
    closeByteSequence();
    // A field ends with its group; one named twice in a group ends there too.
    while (!m_fields.empty() && m_fields.back().depth >= m_groups.size())
        endField();
    const bool endsTextBox = group().inTextBox
            && (m_groups.size() < 2 || !m_groups[m_groups.size() - 2].inTextBox);
    m_groups.pop_back();
    if (endsTextBox && !m_groups.empty())
        breakForTextBox();
    m_pendingSkip = 0;
    m_finished = m_groups.empty();
    return true;
}

bool Reader::readControl()
{
    if (m_position >= m_size)
        return true; // cut short: the file ends with it
    // A UTF-8 character is its \' bytes in a row: anything else ends it.
    if (m_data[m_position] != '\'')
        closeByteSequence();
    return isLetter(m_data[m_position]) ? readControlWord() : readControlSymbol();
}

bool Reader::readControlWord()
{
    const qint64 start = m_position;
    while (m_position < m_size && isLetter(m_data[m_position])) {
        if (m_position - start == maxWordLength)
            return fail(QStringLiteral("Mot de contrôle de plus de %1 lettres").arg(maxWordLength));
        ++m_position;
    }
    const std::string_view word(reinterpret_cast<const char *>(m_data + start),
                                size_t(m_position - start));
    bool negative = false;
    if (m_position + 1 < m_size && m_data[m_position] == '-' && isDigit(m_data[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    bool hasParameter = false;
    int parameter = 0;
    while (m_position < m_size && isDigit(m_data[m_position])) {
        hasParameter = true;
        const int digit = m_data[m_position++] - '0';
        parameter = parameter > (parameterLimit - digit) / 10 ? parameterLimit
                                                              : parameter * 10 + digit;
    }
    if (negative)
        parameter = -parameter;
    if (m_position < m_size && m_data[m_position] == ' ')
        ++m_position;
    return controlWord(word, hasParameter, parameter);
}

bool Reader::readControlSymbol()
{
    const unsigned char symbol = m_data[m_position++];
    if (m_groups.empty())
        return true;
    const bool atStart = std::exchange(group().atStart, false);
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        byteCharacter(symbol);
        return true;
    case '~':
        character(0x00A0);
        return true;
    case '-':
        character(0x00AD);
        return true;
    case '_':
        character(0x2011);
        return true;
    case '*':
        // Some writers put \* before a style's number in the middle of text: it marks nothing.
        if (!atStart)
            return true;
        group().beforeStar = group().destination;
        group().destination = Destination::Skip;
        group().afterStar = true;
        return true;
    case '\'': {
        if (m_position + 2 > m_size) {
            m_position = m_size; // cut short
            return true;
        }
        const int high = hexValue(m_data[m_position]);
        const int low = hexValue(m_data[m_position + 1]);
        m_position += 2;
        if (high < 0 || low < 0) {
            // As word processors read it: its two characters are taken, and stand for nothing
            // but a byte of a \u's fallback.
            if (m_pendingSkip > 0 && group().destination == Destination::Text)
                --m_pendingSkip;
            return true;
        }
        byteCharacter(static_cast<unsigned char>(high * 16 + low));
        return true;
    }
    case '\r':
    case '\n':
        if (group().destination == Destination::Text && m_pendingSkip == 0)
            paragraph();
        return true;
    default:
        return true;
    }
}

bool Reader::controlWord(std::string_view word, bool hasParameter, int parameter)
{
    const RtfWordInfo *found = findRtfWord(word);
    if (found && found->word == RtfWord::Binary) {
        if (parameter < 0 || parameter > m_size - m_position)
            return fail(QStringLiteral("Données \\bin de longueur invalide (%1)").arg(parameter));
        m_position += parameter;
        return true;
    }
    if (m_groups.empty())
        return true;
    const bool afterStar = std::exchange(group().afterStar, false);
    group().atStart = false;
    if (!found)
        return true;
    const RtfWordInfo &info = *found;
    switch (info.word) {
    case RtfWord::FontTable:
        group().destination = Destination::FontTable;
        return true;
    case RtfWord::ColorTable:
        group().destination = Destination::ColorTable;
        m_color = RtfColor();
        return true;
    case RtfWord::SkipDestination:
        group().destination = Destination::Skip;
        group().inShape = false;
        return true;
    case RtfWord::CodePage:
        if (hasParameter && parameter > 0)
            setDocumentCodePage(parameter);
        return true;
    case RtfWord::CharacterSet:
        setDocumentCodePage(info.value);
        return true;
    case RtfWord::DefaultFont:
        m_defaultFont = qMax(0, parameter);
        group().format.font = m_defaultFont;
        return true;
    case RtfWord::UnicodePair:
        // The ANSI text of \upr is for readers that do not know \ud.
        group().inUpr = true;
        group().uprDestination = group().destination;
        group().destination = Destination::Skip;
        return true;
    case RtfWord::UnicodeAlternative:
        if (group().inUpr)
            group().destination = group().uprDestination;
        group().inUpr = false;
        return true;
    case RtfWord::Field:
        if (group().destination == Destination::Text)
            m_fields.push_back({m_groups.size(), m_characters, QString()});
        return true;
    case RtfWord::FieldInstruction:
        // A field nested in an instruction gives it its result, not its own instruction.
        group().destination = m_fields.empty()
                        || (afterStar ? group().beforeStar : group().destination)
                                != Destination::Text
                ? Destination::Skip
                : Destination::FieldInstruction;
        return true;
    case RtfWord::ListTable:
    case RtfWord::ListOverrideTable:
        group().destination = Destination::ListTable;
        m_lists.setInOverrideTable(info.word == RtfWord::ListOverrideTable);
        return true;
    case RtfWord::ListFallback:
        group().listFallback = group().destination == Destination::Text;
        return true;
    case RtfWord::LegacyNumbering:
        if (afterStar && group().beforeStar == Destination::Text) {
            group().destination = Destination::LegacyNumbering;
            m_legacyNumbering = LegacyNumbering();
        }
        return true;
    case RtfWord::Footnote:
        // The note's own text is not the document's.
        group().destination = Destination::Skip;
        group().inNote = true;
        m_noteMark = std::exchange(m_lastMark, std::nullopt);
        return true;
    case RtfWord::Endnote:
        if (group().inNote)
            markEndnote();
        return true;
    case RtfWord::FootnoteFormat:
        m_footnoteFormat = info.value;
        return true;
    case RtfWord::EndnoteFormat:
        m_endnoteFormat = info.value;
        return true;
    case RtfWord::NestedTableProperties:
        // Ignorable for a reader without nested tables, but it holds the nested row's end.
    case RtfWord::FieldResult:
        // Some writers mark the result ignorable too; it is the text the field shows.
        if (afterStar)
            group().destination = group().beforeStar;
        return true;
    case RtfWord::ShapeInstruction:
        if ((afterStar ? group().beforeStar : group().destination) == Destination::Text) {
            group().destination = Destination::Skip;
            group().inShape = true;
        }
        return true;
    case RtfWord::ShapeText:
        if (group().inShape)
            beginTextBox();
        return true;
    default:
        break;
    }
    switch (group().destination) {
    case Destination::Text:
        textWord(info.word, hasParameter, parameter, info.value);
        break;
    case Destination::FontTable:
        if (info.word == RtfWord::Font) {
            m_fontIndex = qMax(0, parameter);
            m_fontName.clear();
            m_technicalFont = false;
            m_leadByte = -1;
        } else if (info.word == RtfWord::TechnicalFont) {
            m_technicalFont = true;
        } else if (info.word == RtfWord::FontCharset) {
            m_fontCodePages[m_fontIndex] = rtfCharsetCodePage(parameter);
            m_cachedFont = -2;
        } else if (info.word == RtfWord::FontCodePage && parameter > 0) {
            m_fontCodePages[m_fontIndex] = parameter;
            m_cachedFont = -2;
        }
        break;
    case Destination::ColorTable: {
        int *component = info.word == RtfWord::Red ? &m_color.red
                : info.word == RtfWord::Green      ? &m_color.green
                : info.word == RtfWord::Blue       ? &m_color.blue
                                                   : nullptr;
        if (component) {
            *component = qBound(0, parameter, 255);
            m_color.automatic = false;
        }
        break;
    }
    case Destination::ListTable:
        listWord(info.word, parameter);
        break;
    case Destination::LegacyNumbering:
        legacyWord(info.word, parameter, info.value);
        break;
    case Destination::LegacyNumberBefore:
    case Destination::LegacyNumberAfter:
        if (info.word == RtfWord::Unicode || info.word == RtfWord::UnicodeSkip
            || info.word == RtfWord::Char)
            textWord(info.word, hasParameter, parameter, info.value);
        break;
    case Destination::LevelText:
        if (info.word == RtfWord::Unicode || info.word == RtfWord::UnicodeSkip)
            textWord(info.word, hasParameter, parameter, info.value);
        break;
    case Destination::FieldInstruction:
    case Destination::Skip:
        break;
    }
    return true;
}

void Reader::textWord(RtfWord word, bool hasParameter, int parameter, char16_t c)
{
    if (m_pendingSkip > 0 && word != RtfWord::UnicodeSkip) {
        --m_pendingSkip; // a control word stands for one character of the fallback
        return;
    }
    RtfCharFormat &format = group().format;
    const bool on = !hasParameter || parameter != 0;
    switch (word) {
    case RtfWord::Bold:
        format.bold = on;
        break;
    case RtfWord::Italic:
        format.italic = on;
        break;
    case RtfWord::Underline:
        format.underline = on;
        break;
    case RtfWord::UnderlineNone:
        format.underline = false;
        break;
    case RtfWord::Strike:
        format.strike = on;
        break;
    case RtfWord::Hidden:
        format.hidden = on;
        break;
    case RtfWord::Plain:
        format = defaultFormat();
        group().eastAsianFormat = EastAsianFormat();
        break;
    case RtfWord::EastAsianText:
    case RtfWord::OtherScriptText:
        group().eastAsian = word == RtfWord::EastAsianText;
        break;
    case RtfWord::AssociatedBold:
    case RtfWord::AssociatedItalic:
    case RtfWord::AssociatedFont:
    case RtfWord::AssociatedFontSize:
        if (group().eastAsian)
            setEastAsian(word, hasParameter, parameter);
        break;
    case RtfWord::FootnoteMark:
        markNote();
        break;
    case RtfWord::Cell:
        // A tab before the next cell's text: the row's last cell is followed by none.
        endCellParagraph();
        ++m_pendingCells;
        break;
    case RtfWord::NestedCell:
        endCellParagraph();
        ++m_pendingNestedCells;
        break;
    case RtfWord::Row:
        endRow(false);
        break;
    case RtfWord::NestedRow:
        endRow(true);
        break;
    case RtfWord::InTable:
        group().inTable = true;
        break;
    case RtfWord::Font:
        format.font = qMax(0, parameter);
        break;
    case RtfWord::FontSize:
        if (parameter >= 0)
            format.halfPoints = qMin(parameter, maxHalfPoints);
        break;
    case RtfWord::Color:
        format.color = qMax(0, parameter);
        break;
    case RtfWord::Highlight:
        format.highlight = qMax(0, parameter);
        break;
    case RtfWord::Par:
        paragraph();
        break;
    case RtfWord::ListOverrideNumber:
        group().listOverride = qMax(0, parameter);
        break;
    case RtfWord::ParagraphListLevel:
        group().listLevel = qBound(0, parameter, RtfLists::levelCount - 1);
        break;
    case RtfWord::ParagraphDefaults:
        m_legacyNumbering.reset();
        group().listOverride = 0;
        group().listLevel = 0;
        group().inTable = false;
        break;
    case RtfWord::Line:
        character(0x2028);
        break;
    case RtfWord::PageBreak:
        // A view has no pages: a break inside a paragraph is a line break, one between
        // paragraphs nothing.
        if (!m_document->paragraphs.back().runs.empty())
            character(0x2028);
        break;
    case RtfWord::Tab:
        character(u'\t');
        break;
    case RtfWord::Char:
        character(c);
        break;
    case RtfWord::Unicode: {
        const int value = parameter < 0 ? parameter + 65536 : parameter;
        if (value >= 0 && value <= 0xFFFF)
            character(fontCharacter(char16_t(value)));
        m_pendingSkip = group().unicodeSkip;
        break;
    }
    case RtfWord::UnicodeSkip:
        if (parameter >= 0)
            group().unicodeSkip = qMin(parameter, maxUnicodeSkip);
        break;
    default:
        break;
    }
}

void Reader::setDocumentCodePage(int number)
{
    m_documentCodePage = number;
    m_cachedFont = -2;
}

RtfCodePage &Reader::codePage(int number)
{
    auto found = m_codePages.find(number);
    if (found != m_codePages.end())
        return *found->second;
    // A document naming page after page gets no more tables than a real one needs.
    if (m_codePages.size() >= maxCodePages && number != 1252)
        return codePage(1252);
    return *m_codePages.emplace(number, std::make_unique<RtfCodePage>(number)).first->second;
}

// The page of the font being defined in the font table, or of the text's font; else the
// document's.
RtfCodePage &Reader::activeCodePage()
{
    return fontCodePage(group().destination == Destination::FontTable ? m_fontIndex
                                                                      : group().format.font);
}

RtfCodePage &Reader::fontCodePage(int font)
{
    if (font != m_cachedFont || !m_cachedPage) {
        const auto found = m_fontCodePages.find(font);
        int number = found != m_fontCodePages.end() && found->second != 0
                ? found->second
                : m_documentCodePage;
        if (number == rtfWesternCodePage)
            number = codePage(m_documentCodePage).doubleByte ? 1252 : m_documentCodePage;
        m_cachedPage = &codePage(number);
        m_cachedFont = font;
    }
    return *m_cachedPage;
}

// The destinations where a \u's fallback stands: the text and the labels of lists.
bool readsFallback(Destination destination)
{
    return destination == Destination::Text || destination == Destination::LevelText
            || destination == Destination::LegacyNumberBefore
            || destination == Destination::LegacyNumberAfter;
}

void Reader::byteCharacter(unsigned char byte)
{
    if (m_pendingSkip > 0 && readsFallback(group().destination)) {
        // \uc counts the bytes of the fallback: a double-byte character is two.
        --m_pendingSkip;
        m_leadByte = -1;
        m_utf8.close();
        return;
    }
    if (group().destination == Destination::LegacyNumberBefore
        || group().destination == Destination::LegacyNumberAfter) {
        character(byte); // the bytes of the numbering's font, read with it
        return;
    }
    if (group().destination == Destination::LevelText) {
        // Its length and its numbers' places are bytes below 0x20; its other bytes are read in
        // the level's font, which comes after it.
        m_lists.appendLevelText(byte);
        return;
    }
    if (m_leadByte >= 0) {
        // The second byte of a double-byte character, whatever its value.
        const auto lead = static_cast<unsigned char>(std::exchange(m_leadByte, -1));
        RtfCodePage &page = activeCodePage();
        character(page.doubleByte ? page.pair(lead, byte) : char16_t(0xFFFD));
        return;
    }
    RtfCodePage &page = activeCodePage();
    if (page.utf8) {
        utf8Byte(byte);
    } else if (byte < 0x80) {
        // The Symbol font's letters are signs in text; its name and a field's instruction
        // are letters.
        if (byte >= 0x20 || byte == '\t')
            character(group().destination == Destination::Text ? page.character(byte)
                                                               : char16_t(byte));
    } else if (page.isLeadByte(byte)) {
        m_leadByte = byte;
    } else {
        character(page.character(byte));
    }
}

// Writers give the Symbol font's signs as the private-use characters U+F020..U+F0FF too, where
// its table puts them.
char16_t Reader::fontCharacter(char16_t c)
{
    if (c < 0xF020 || c > 0xF0FF || group().destination != Destination::Text
        || !activeCodePage().symbol)
        return c;
    return rtfSymbolCharacter(static_cast<unsigned char>(c & 0xFF));
}

void Reader::utf8Byte(unsigned char byte)
{
    char32_t read[2];
    const int count = m_utf8.put(byte, read);
    for (int i = 0; i < count; ++i) {
        if (read[i] >= 0x10000) {
            character(QChar::highSurrogate(read[i]));
            character(QChar::lowSurrogate(read[i]));
        } else if (read[i] >= 0x20 || read[i] == u'\t') {
            character(char16_t(read[i]));
        }
    }
}

// A UTF-8 character left open where something else comes is a broken one.
void Reader::closeByteSequence()
{
    if (m_utf8.close())
        character(QChar::ReplacementCharacter);
}

void Reader::character(char16_t c)
{
    if (m_pendingSkip > 0 && readsFallback(group().destination)) {
        --m_pendingSkip;
        return;
    }
    switch (group().destination) {
    case Destination::Text:
        if (group().format.hidden)
            return;
        if (group().listFallback) {
            openRun(m_listFallback, group().format, RunKind::Text).append(QChar(c));
            return;
        }
        beginText();
        break;
    case Destination::LevelText:
        m_lists.appendLevelText(c);
        return;
    case Destination::LegacyNumberBefore:
    case Destination::LegacyNumberAfter:
        if (m_legacyNumbering) {
            QString &text = group().destination == Destination::LegacyNumberBefore
                    ? m_legacyNumbering->before
                    : m_legacyNumbering->after;
            if (text.size() < 32)
                text.append(QChar(c));
        }
        return;
    case Destination::LegacyNumbering:
    case Destination::ListTable:
        return;
    case Destination::FontTable:
    case Destination::ColorTable:
        tableText(c);
        return;
    case Destination::FieldInstruction:
        if (m_fields.back().instruction.size() < maxInstructionLength)
            m_fields.back().instruction.append(QChar(c));
        return;
    case Destination::Skip:
        return;
    }
    // A surrogate is kept only as half of a pair: one alone is no character.
    if (QChar::isHighSurrogate(c)) {
        if (std::exchange(m_highSurrogate, c))
            appendCharacter(QChar::ReplacementCharacter);
        return;
    }
    if (const char16_t high = std::exchange(m_highSurrogate, 0)) {
        appendCharacter(QChar::isLowSurrogate(c) ? high : char16_t(QChar::ReplacementCharacter));
    } else if (QChar::isLowSurrogate(c)) {
        c = QChar::ReplacementCharacter;
    }
    appendCharacter(c);
}

// Whether text now goes straight into the paragraph, character for character: most of a
// document's bytes, read a run at a time.
bool Reader::takesPlainText()
{
    const Group &g = group();
    return g.destination == Destination::Text && m_pendingSkip == 0 && m_leadByte < 0
            && !m_utf8.isOpen() && m_highSurrogate == 0 && !g.format.hidden && !g.listFallback
            && !hasPendingCells() && m_paragraphNumbered;
}

// The text bytes from the one just read, up to the next that means more than itself: printable
// ASCII, and the upper half of a single-byte code page.
void Reader::appendPlainText()
{
    const qint64 start = m_position - 1;
    qint64 end = start;
    const RtfCodePage &page = activeCodePage();
    bool mapped = page.symbol; // some byte does not read as its Latin-1 character
    for (; end < m_size; ++end) {
        const unsigned char c = m_data[end];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || c == '\\' || c == '{' || c == '}')
                break;
            continue;
        }
        // An East Asian character may take a format of its own: it goes the long way.
        if (page.isMultiByte()
            || (!group().eastAsianFormat.isEmpty() && isRtfEastAsian(page.high[c - 0x80])))
            break;
        mapped = true;
    }
    if (end == start) { // the byte read goes the long way itself
        byteCharacter(m_data[start]);
        return;
    }
    m_position = end;
    QString &run = openRun(group().format, RunKind::Text);
    if (!mapped) {
        run.append(QLatin1StringView(reinterpret_cast<const char *>(m_data + start), end - start));
    } else {
        const qsizetype at = run.size();
        run.resize(at + qsizetype(end - start));
        QChar *out = run.data() + at;
        for (qint64 i = start; i < end; ++i)
            *out++ = QChar(page.character(m_data[i]));
    }
    m_characters += quint64(end - start);
}

void Reader::appendCharacter(char16_t c)
{
    const EastAsianFormat &eastAsian = group().eastAsianFormat;
    if (eastAsian.isEmpty() || !isRtfEastAsian(c)) {
        openRun(group().format, RunKind::Text).append(QChar(c));
    } else {
        RtfCharFormat format = group().format;
        format.bold = eastAsian.bold.value_or(format.bold);
        format.italic = eastAsian.italic.value_or(format.italic);
        format.font = eastAsian.font >= 0 ? eastAsian.font : format.font;
        format.halfPoints = eastAsian.halfPoints > 0 ? eastAsian.halfPoints : format.halfPoints;
        openRun(format, RunKind::Text).append(QChar(c));
    }
    ++m_characters;
}

void Reader::setEastAsian(RtfWord word, bool hasParameter, int parameter)
{
    EastAsianFormat &format = group().eastAsianFormat;
    const bool on = !hasParameter || parameter != 0;
    if (word == RtfWord::AssociatedBold)
        format.bold = on;
    else if (word == RtfWord::AssociatedItalic)
        format.italic = on;
    else if (word == RtfWord::AssociatedFont)
        format.font = qMax(0, parameter);
    else if (parameter > 0)
        format.halfPoints = qMin(parameter, maxHalfPoints);
}

void Reader::appendRun(const QString &text, const RtfCharFormat &format, RunKind kind)
{
    openRun(format, kind) += text;
    m_characters += quint64(text.size());
}

// The text of the last run (of the paragraph, or of those given), or of a new one where that one
// is of another format or kind.
QString &Reader::openRun(const RtfCharFormat &format, RunKind kind)
{
    return openRun(m_document->paragraphs.back().runs, format, kind);
}

QString &Reader::openRun(std::vector<RtfRun> &runs, const RtfCharFormat &format, RunKind kind)
{
    const bool label = kind == RunKind::Label, cellEnds = kind == RunKind::CellEnds;
    if (runs.empty() || !(runs.back().format == format) || runs.back().label != label
        || runs.back().cellEnds != cellEnds)
        runs.push_back({QString(), format, label, cellEnds});
    return runs.back().text;
}

// Before the paragraph's text: the tabs of the cells ended before it, and its label.
void Reader::beginText()
{
    if (hasPendingCells())
        flushCells();
    if (!m_paragraphNumbered)
        numberParagraph();
}

// A cell's end ends its paragraph as far as lists go: an empty one still has its label.
void Reader::endCellParagraph()
{
    if (!m_paragraphNumbered)
        numberParagraph();
    m_paragraphNumbered = false;
}

// The mark of the next note, numbered as a footnote's.
void Reader::markNote()
{
    if (group().format.hidden || group().listFallback)
        return;
    beginText();
    const QString number = rtfNumberText(++m_footnotes, m_footnoteFormat);
    std::vector<RtfRun> &runs = m_document->paragraphs.back().runs;
    appendRun(number, group().format);
    m_lastMark = NoteMark{m_document->paragraphs.size() - 1, runs.size() - 1,
                          runs.back().text.size() - number.size(), number.size()};
}

// The note being read is an endnote: its mark takes the endnotes' next number.
void Reader::markEndnote()
{
    if (!m_noteMark)
        return;
    const NoteMark mark = *std::exchange(m_noteMark, std::nullopt);
    --m_footnotes;
    const QString number = rtfNumberText(++m_endnotes, m_endnoteFormat);
    m_document->paragraphs[mark.paragraph].runs[mark.run].text.replace(mark.offset, mark.length,
                                                                       number);
    m_characters += quint64(number.size()) - quint64(mark.length);
}

// A paragraph of a list the document defines shows the label its level gives; any other shows
// what its writer put in \listtext or \pntext for readers without lists.
void Reader::numberParagraph()
{
    m_paragraphNumbered = true;
    if (hasPendingCells())
        flushCells(); // the label is the cell's, after the tabs of those before it
    const std::vector<RtfRun> fallback = std::exchange(m_listFallback, {});
    const int list = group().listOverride;
    if (list > 0 && m_lists.hasList(list)) {
        const RtfLists::Label label = m_lists.nextLabel(list, group().listLevel);
        RtfCharFormat format = group().format;
        if (label.font >= 0)
            format.font = label.font;
        appendRun(labelText(label), format, RunKind::Label);
        m_legacyLevelBefore = -1;
        return;
    }
    if (m_legacyNumbering) {
        RtfCharFormat format = group().format;
        if (m_legacyNumbering->font >= 0)
            format.font = m_legacyNumbering->font;
        appendRun(legacyLabel(), format, RunKind::Label);
        return;
    }
    m_legacyLevelBefore = -1;
    for (const RtfRun &run : fallback)
        appendRun(run.text, run.format, RunKind::Label);
}

// A \pn number counts on from the paragraph before when that one was numbered at the same
// level, and starts again otherwise; a bullet is its text before.
QString Reader::legacyLabel()
{
    const LegacyNumbering &numbering = *m_legacyNumbering;
    RtfLists::Label label;
    label.font = numbering.font;
    label.text = numbering.before;
    if (!numbering.bullet) {
        m_legacyCount
                = m_legacyLevelBefore == numbering.level ? m_legacyCount + 1 : numbering.start;
        m_legacyLevelBefore = numbering.level;
        label.text += rtfNumberText(m_legacyCount, numbering.format) + numbering.after;
    } else {
        m_legacyLevelBefore = -1;
    }
    return labelText(label) + u'\t';
}

void Reader::legacyWord(RtfWord word, int parameter, char16_t value)
{
    LegacyNumbering &numbering = *m_legacyNumbering;
    switch (word) {
    case RtfWord::LegacyBullet:
        numbering.bullet = true;
        break;
    case RtfWord::LegacyLevel:
        numbering.level = qMax(0, parameter);
        break;
    case RtfWord::LegacyFormat:
        numbering.format = value;
        break;
    case RtfWord::LegacyStart:
        numbering.start = qBound(0, parameter, 1'000'000'000);
        break;
    case RtfWord::LegacyFont:
        numbering.font = qMax(0, parameter);
        break;
    case RtfWord::LegacyBefore:
        group().destination = Destination::LegacyNumberBefore;
        break;
    case RtfWord::LegacyAfter:
        group().destination = Destination::LegacyNumberAfter;
        break;
    default:
        break;
    }
}

// A level's text as its font shows it: the Symbol and Wingdings fonts' bullets, given as bytes
// or as the private-use characters U+F020..U+F0FF, are the signs they draw.
QString Reader::labelText(const RtfLists::Label &label)
{
    const auto font = m_document->fonts.find(label.font);
    const QString name = font == m_document->fonts.end() ? QString() : font->second;
    const bool symbol = isRtfSymbolFont(name);
    const bool wingdings = name.startsWith(u"Wingdings"_s, Qt::CaseInsensitive);
    RtfCodePage &page = fontCodePage(label.font);
    QString text;
    Utf8Stream utf8;
    for (QChar qc : label.text) {
        const char16_t c = qc.unicode();
        const bool privateUse = c >= 0xF020 && c <= 0xF0FF;
        const auto byte = static_cast<unsigned char>(c & 0xFF);
        if (page.utf8 && c <= 0xFF) {
            char32_t read[2];
            const int count = utf8.put(byte, read);
            text += QString::fromUcs4(read, count);
            continue;
        }
        if (utf8.close())
            text += QChar::ReplacementCharacter;
        if ((symbol || wingdings) && (privateUse || (c >= 0x20 && c <= 0xFF)))
            text += QChar(symbol ? rtfSymbolCharacter(byte) : rtfWingdingsCharacter(byte));
        else if (privateUse && font == m_document->fonts.end())
            text += QChar(rtfBulletCharacter(byte)); // a symbol font the table does not name
        else if (c >= 0x80 && c <= 0xFF && !page.doubleByte)
            text += QChar(page.high[byte - 0x80]);
        else
            text += qc;
    }
    if (utf8.close())
        text += QChar::ReplacementCharacter;
    return text;
}

void Reader::listWord(RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::List:
        m_lists.beginList();
        break;
    case RtfWord::ListLevel:
        m_lists.beginLevel();
        break;
    case RtfWord::LevelNumberFormat:
        m_lists.setNumberFormat(parameter);
        break;
    case RtfWord::LevelStart:
        m_lists.setStart(parameter);
        break;
    case RtfWord::LevelFollow:
        m_lists.setFollow(parameter);
        break;
    case RtfWord::LevelText:
        group().destination = Destination::LevelText;
        break;
    case RtfWord::Font:
        m_lists.setFont(qMax(0, parameter));
        break;
    case RtfWord::ListId:
        m_lists.setListId(parameter);
        break;
    case RtfWord::ListOverride:
        m_lists.beginOverride();
        break;
    case RtfWord::ListOverrideNumber:
        m_lists.setOverrideNumber(parameter);
        break;
    case RtfWord::OverrideLevel:
        m_lists.beginOverrideLevel();
        break;
    case RtfWord::OverrideStart:
        m_lists.overrideStart();
        break;
    default:
        break;
    }
}

RtfCharFormat Reader::defaultFormat() const
{
    RtfCharFormat format;
    format.font = m_defaultFont;
    format.halfPoints = defaultHalfPoints;
    return format;
}

// A field shows its result, as it was last computed. A SYMBOL field saved with an empty one
// shows the character its instruction names, in the font it names; a button its caption.
void Reader::endField()
{
    const Field field = std::move(m_fields.back());
    m_fields.pop_back();
    if (m_characters != field.charactersBefore || group().destination != Destination::Text)
        return;
    static const QRegularExpression button(
            QStringLiteral("^\\s*(?:GOTOBUTTON|MACROBUTTON)\\s+\\S+\\s+(.*\\S)"),
            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression switches(QStringLiteral("\\\\\\*\\s*\\S+"));
    const QRegularExpressionMatch caption
            = button.match(QString(field.instruction).remove(switches));
    if (caption.hasMatch()) {
        for (const QChar c : caption.capturedView(1))
            character(c.unicode());
        return;
    }
    static const QRegularExpression symbol(
            QStringLiteral("^\\s*SYMBOL\\s+(0[xX][0-9A-Fa-f]+|\\d+)(?:.*\\\\f\\s+\"([^\"]*)\")?"));
    const QRegularExpressionMatch match = symbol.match(field.instruction);
    if (!match.hasMatch())
        return;
    bool ok = false;
    const QString number = match.captured(1);
    const uint code = number.startsWith(u'0') && number.size() > 1
                    && (number[1] == u'x' || number[1] == u'X')
            ? number.mid(2).toUInt(&ok, 16)
            : number.toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0xFFFF)
        return;
    const bool symbolFont = match.captured(2) == QLatin1String("Symbol");
    character(symbolFont && code < 0x100 ? rtfSymbolCharacter(static_cast<unsigned char>(code))
                                         : char16_t(code));
}

// A text box's text is shown where the drawing is anchored, in paragraphs of its own: the
// paragraph it is anchored in is broken before and after it.
void Reader::beginTextBox()
{
    breakForTextBox();
    group().destination = Destination::Text;
    group().inShape = false;
    group().inTextBox = true;
}

void Reader::breakForTextBox()
{
    if (!m_document->paragraphs.back().runs.empty() || !m_listFallback.empty())
        paragraph();
}

void Reader::flushCells()
{
    if (const int nested = std::exchange(m_pendingNestedCells, 0))
        appendRun(QString(nested, u'\t'), group().format);
    if (const int cells = std::exchange(m_pendingCells, 0))
        appendRun(QString(cells, u'\t'), group().format, RunKind::CellEnds);
}

// A table reads as its cells separated by tabs, each row a line of its own: the \cell that ends
// a row's last cell leaves no tab, those of empty cells before it do.
void Reader::endRow(bool nested)
{
    int &pending = nested ? m_pendingNestedCells : m_pendingCells;
    if (pending > 0) {
        --pending;
        flushCells();
    }
    // The row's end is no paragraph of its own: it has no label.
    m_paragraphNumbered = true;
    m_listFallback.clear();
    if (!nested) {
        m_document->paragraphs.back().endsRow = true;
        m_document->paragraphs.back().inTable = true;
    }
    paragraph();
}

void Reader::tableText(char16_t c)
{
    if (group().destination == Destination::FontTable) {
        if (c == u';') {
            const QString &name = m_document->fonts[m_fontIndex]
                    = rtfFontFamily(m_fontName.trimmed());
            // The Symbol font draws its own signs in whatever character set a writer gives it
            // with the technical family (a Macintosh's, often); other fonts of the Symbol
            // character set draw their own pictures: their bytes stay.
            int &page = m_fontCodePages[m_fontIndex];
            if (isRtfSymbolFont(name) && (page == rtfSymbolCodePage || m_technicalFont))
                page = rtfSymbolCodePage;
            else if (page == rtfSymbolCodePage)
                page = 0;
            m_cachedFont = -2;
        } else if (m_fontName.size() < maxFontNameLength)
            m_fontName.append(QChar(c));
    } else if (c == u';') {
        m_document->colors.push_back(m_color);
        m_color = RtfColor();
    }
}

void Reader::paragraph()
{
    if (hasPendingCells() && group().destination == Destination::Text)
        flushCells();
    if (!m_paragraphNumbered)
        numberParagraph();
    m_paragraphNumbered = false;
    RtfParagraph &ended = m_document->paragraphs.back();
    ended.inTable = ended.inTable || group().inTable;
    m_document->paragraphs.emplace_back();
}

} // namespace

bool readRtf(const char *data, qint64 size, RtfDocument *document, QString *error)
{
    *document = RtfDocument();
    document->sourceSize = size;
    Reader reader(data, size, document);
    return reader.read(error);
}
