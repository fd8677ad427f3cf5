#pragma once

#include <QString>

#include <array>
#include <map>
#include <vector>

// A number as a list level or a note writes it: \levelnfc's formats (0 decimal, 1 and 2 upper and
// lower Roman, 3 and 4 upper and lower letters, 5 ordinal, 22 two digits, 23 and 255 none; East
// Asian, Hebrew and Arabic counting and letters). Past what a format spells, it is decimal.
QString rtfNumberText(int number, int format);

// The numbers and bullets a list-aware reader gives the paragraphs of a list, from a document's
// list table and list override table. A paragraph names its list by an override (\ls) and its
// level (\ilvl); its label is its level's text with each level's number put in, then a tab, a
// space or nothing. Such a reader shows that label rather than the \listtext a reader without
// lists is given.
class RtfLists
{
public:
    static constexpr int levelCount = 9;

    // The list table, in the order its words come.
    void beginList();
    void beginLevel();
    void setNumberFormat(int format); // \levelnfc
    void setStart(int start); // \levelstartat, of a list's level or an override's
    void setFollow(int follow); // \levelfollow
    void setFont(int font); // \f of a level
    void appendLevelText(char16_t c); // \leveltext: its length, then the text; 0..8 are numbers
    void setListId(int id); // of the list, or the list an override refers to

    // The override table.
    void beginOverride();
    void setOverrideNumber(int number); // \ls
    void beginOverrideLevel(); // \lfolevel
    void overrideStart(); // \listoverridestartat: this level's \levelstartat applies

    bool isInOverrideTable() const { return m_inOverrides; }
    void setInOverrideTable(bool inOverrides) { m_inOverrides = inOverrides; }

    struct Label
    {
        QString text; // in the level's font: code points as the level gave them
        int font = -1;
    };
    bool hasList(int overrideNumber) const;
    // The label of the next paragraph at this level of this list, counting it.
    Label nextLabel(int overrideNumber, int level);

private:
    struct Level
    {
        int numberFormat = 0;
        int start = 1;
        int follow = 0;
        int font = -1;
        QString text; // as read, its length first
    };
    // Paragraphs of all the overrides of a list share its count.
    struct List
    {
        int id = 0;
        std::vector<Level> levels;
        std::array<int, levelCount> counters{};
        std::array<bool, levelCount> started{};
    };
    struct Override
    {
        int number = 0;
        int listId = 0;
        std::vector<int> starts; // by level, -1 where the list's start holds
        bool pendingStart = false;
        std::array<bool, levelCount> restarted{}; // its start applied, at its first paragraph
    };

    Level *currentLevel();
    List *listOf(const Override &o);
    const List *listOf(const Override &o) const;

    std::vector<List> m_lists;
    std::vector<Override> m_overrides;
    std::map<int, size_t> m_overrideIndex; // by \ls, once the table is read
    std::map<int, size_t> m_listIndex; // by \listid
    bool m_inOverrides = false;
};
