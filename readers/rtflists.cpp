#include "rtflists.h"

#include <QtGlobal>

#include <utility>

namespace {

// A level's text is a length and at most that many characters: longer ones are not kept.
constexpr int maxLevelText = 64;
// Numbering starts at most here, so that a count of paragraphs after it cannot overflow.
constexpr int maxStart = 1'000'000'000;

enum NumberFormat {
    Decimal = 0,
    UpperRoman = 1,
    LowerRoman = 2,
    UpperLetter = 3,
    LowerLetter = 4,
    Ordinal = 5,
    DecimalZero = 22,
    Bullet = 23,
    NoNumber = 255,
};

// Letters counted one after the other, as East Asian and Hebrew lists number.
QStringView letterSequence(int format)
{
    switch (format) {
    case 12: // Japanese, aiueo order, in half-width forms
        return u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ";
    case 13: // iroha order
        return u"ｲﾛﾊﾆﾎﾍﾄﾁﾘﾇﾙｦﾜｶﾖﾀﾚｿﾂﾈﾅﾗﾑｳｲﾉｵｸﾔﾏｹﾌｺｴﾃｱｻｷﾕﾒﾐｼｴﾋﾓｾｽ";
    case 20: // the same in full-width forms
        return u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリル"
               u"レロワヲン";
    case 21:
        return u"イロハニホヘトチリヌルヲワカヨタレソツネナラムウヰノオクヤマケフコエテアサキユメミ"
               u"シヱヒモセス";
    case 18: // circled numbers
    case 28:
    case 29:
        return u"①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳";
    case 24: // Korean, ganada
        return u"가나다라마바사아자차카타파하";
    case 25: // Korean, chosung
        return u"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ";
    case 30: // the ten heavenly stems
        return u"甲乙丙丁戊己庚辛壬癸";
    case 31: // the twelve earthly branches
        return u"子丑寅卯辰巳午未申酉戌亥";
    case 45: // Hebrew
    case 47:
        return u"אבגדהוזחטי"; // past ten, Hebrew numbers are sums of letters
    case 46: // Arabic, alphabetical
        return u"أبتثجحخدذرزسشصضطظعغفقكلمنهوي";
    default:
        return {};
    }
}

// Numbers counted in words of digits and tens (一, 十一, 二十一), below a hundred; the financial
// forms write the one of ten too (壹拾).
QString countedNumber(int number, QStringView digits, QChar ten, bool oneTen = false)
{
    if (number <= 0 || number >= 100)
        return QString::number(number);
    const int tens = number / 10, units = number % 10;
    QString text;
    if (tens > 1 || (tens == 1 && oneTen))
        text += digits[tens];
    if (tens > 0)
        text += ten;
    if (units > 0)
        text += digits[units];
    return text;
}

QString roman(int number)
{
    static const struct
    {
        int value;
        const char *digits;
    } steps[]
            = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
               {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString text;
    for (const auto &step : steps) {
        for (; number >= step.value; number -= step.value)
            text += QLatin1String(step.digits);
    }
    return text;
}

} // namespace

// Numbers past what a word processor spells in letters or Roman digits are written in decimal:
// a long list then costs no more than its paragraphs.
QString rtfNumberText(int number, int format)
{
    switch (format) {
    case UpperRoman:
    case LowerRoman:
        if (number > 0 && number < 4000) {
            const QString text = roman(number);
            return format == UpperRoman ? text : text.toLower();
        }
        break;
    case UpperLetter:
    case LowerLetter:
        if (number > 0 && number <= 26 * 10) {
            const QChar letter(char16_t((format == UpperLetter ? u'A' : u'a') + (number - 1) % 26));
            return QString((number - 1) / 26 + 1, letter);
        }
        break;
    case Ordinal: {
        const int tens = number % 100, units = number % 10;
        const char *suffix = (tens >= 11 && tens <= 13) ? "th"
                : units == 1                            ? "st"
                : units == 2                            ? "nd"
                : units == 3                            ? "rd"
                                                        : "th";
        return QString::number(number) + QLatin1String(suffix);
    }
    case DecimalZero:
        return number < 10 && number >= 0 ? u'0' + QString::number(number)
                                          : QString::number(number);
    case Bullet:
    case NoNumber:
        return QString();
    case 10: // Kanji and Chinese counting
    case 11:
    case 33:
    case 35:
    case 37:
    case 39:
    case 44:
        return countedNumber(number, u"〇一二三四五六七八九", u'十');
    case 16: // Japanese legal
        return countedNumber(number, u"〇壱弐参四伍六七八九", u'拾', true);
    case 34: // Chinese financial, traditional and simplified
        return countedNumber(number, u"零壹貳參肆伍陸柒捌玖", u'拾', true);
    case 38:
        return countedNumber(number, u"零壹贰叁肆伍陆柒捌玖", u'拾', true);
    case 41: // Korean, Sino-Korean numbers
    case 42:
        return countedNumber(number, u"영일이삼사오육칠팔구", u'십');
    default:
        if (const QStringView letters = letterSequence(format); !letters.isEmpty()) {
            if (number > 0 && number <= letters.size())
                return letters.at(number - 1);
        }
        break;
    }
    return QString::number(number);
}

void RtfLists::beginList()
{
    m_lists.emplace_back();
}

void RtfLists::beginLevel()
{
    if (!m_inOverrides && !m_lists.empty() && m_lists.back().levels.size() < levelCount)
        m_lists.back().levels.emplace_back();
}

RtfLists::Level *RtfLists::currentLevel()
{
    if (m_inOverrides || m_lists.empty() || m_lists.back().levels.empty())
        return nullptr;
    return &m_lists.back().levels.back();
}

void RtfLists::setNumberFormat(int format)
{
    if (Level *level = currentLevel())
        level->numberFormat = format;
}

void RtfLists::setStart(int start)
{
    start = qBound(0, start, maxStart);
    if (m_inOverrides) {
        if (m_overrides.empty())
            return;
        Override &o = m_overrides.back();
        // Outside a level's override, as some writers put it, it restarts the first level.
        if (o.starts.empty())
            o.starts.push_back(start);
        else if (std::exchange(o.pendingStart, false))
            o.starts.back() = start;
    } else if (Level *level = currentLevel()) {
        level->start = start;
    }
}

void RtfLists::setFollow(int follow)
{
    if (Level *level = currentLevel())
        level->follow = follow;
}

void RtfLists::setFont(int font)
{
    if (Level *level = currentLevel())
        level->font = font;
}

void RtfLists::appendLevelText(char16_t c)
{
    Level *level = currentLevel();
    if (level && level->text.size() <= maxLevelText)
        level->text.append(QChar(c));
}

void RtfLists::setListId(int id)
{
    if (m_inOverrides) {
        if (!m_overrides.empty())
            m_overrides.back().listId = id;
    } else if (!m_lists.empty()) {
        m_lists.back().id = id;
        m_listIndex[id] = m_lists.size() - 1;
    }
}

void RtfLists::beginOverride()
{
    m_overrides.emplace_back();
}

void RtfLists::setOverrideNumber(int number)
{
    if (m_overrides.empty())
        return;
    m_overrides.back().number = number;
    m_overrideIndex[number] = m_overrides.size() - 1;
}

void RtfLists::beginOverrideLevel()
{
    if (!m_overrides.empty() && m_overrides.back().starts.size() < levelCount)
        m_overrides.back().starts.push_back(-1);
}

void RtfLists::overrideStart()
{
    if (!m_overrides.empty())
        m_overrides.back().pendingStart = true;
}

const RtfLists::List *RtfLists::listOf(const Override &o) const
{
    const auto found = m_listIndex.find(o.listId);
    return found == m_listIndex.end() ? nullptr : &m_lists[found->second];
}

RtfLists::List *RtfLists::listOf(const Override &o)
{
    return const_cast<List *>(std::as_const(*this).listOf(o));
}

bool RtfLists::hasList(int overrideNumber) const
{
    const auto found = m_overrideIndex.find(overrideNumber);
    if (found == m_overrideIndex.end())
        return false;
    const List *list = listOf(m_overrides[found->second]);
    return list && !list->levels.empty();
}

RtfLists::Label RtfLists::nextLabel(int overrideNumber, int levelNumber)
{
    Override &o = m_overrides[m_overrideIndex.at(overrideNumber)];
    List &list = *listOf(o);
    const int last = int(list.levels.size()) - 1;
    const int at = qBound(0, levelNumber, last);
    const size_t level = size_t(at);
    const bool restart = level < o.starts.size() && o.starts[level] >= 0 && !o.restarted[level];
    if (restart || !list.started[level])
        list.counters[level] = restart ? o.starts[level] : list.levels[level].start;
    else
        ++list.counters[level];
    o.restarted[level] = o.restarted[level] || restart;
    list.started[level] = true;
    // A level shown before any paragraph of its own counts from its start, as if it had one.
    for (size_t upper = 0; upper < level; ++upper) {
        if (!list.started[upper]) {
            list.counters[upper] = list.levels[upper].start;
            list.started[upper] = true;
        }
    }
    for (size_t deeper = level + 1; deeper < levelCount; ++deeper)
        list.started[deeper] = false;

    const Level &shownLevel = list.levels[level];
    Label label;
    label.font = shownLevel.font;
    // The first character is the text's length.
    const int length = shownLevel.text.isEmpty()
            ? 0
            : qMin<int>(shownLevel.text.at(0).unicode(), maxLevelText);
    for (int i = 1; i <= length && i < shownLevel.text.size(); ++i) {
        const char16_t c = shownLevel.text.at(i).unicode();
        if (c < levelCount) {
            const size_t shown = size_t(qMin<int>(c, last));
            label.text += rtfNumberText(list.started[shown] ? list.counters[shown]
                                                            : list.levels[shown].start,
                                        list.levels[shown].numberFormat);
        } else {
            label.text += QChar(c);
        }
    }
    if (shownLevel.follow == 0)
        label.text += u'\t';
    else if (shownLevel.follow == 1)
        label.text += u' ';
    return label;
}
