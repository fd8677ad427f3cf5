/*
 * Holds a table of small scripts that drive a text widget through RequestCalls and compare its
 * answers with fixed ones. runRequestCase() gives a script the widget's calls and a fresh Check,
 * which keeps the first difference as the result. Each script begins with setText(), so it does
 * not depend on the text an earlier one left. Positions and lengths are counted in characters, not
 * bytes, and a line's length leaves out its break. The other functions describe the table by the
 * same index, so that a caller can list the cases or pass over those that select.
 */
#include "requestsemantics.h"

#include "jsonlines.h"

#include <sstream>
#include <vector>

namespace {

// The first difference a case finds, in French; empty while all agree.
class Check
{
public:
    // One Value for both sides, so the types must match exactly: expected texts are wrapped in
    // std::string, since a bare literal would not compile.
    template<class Value> void equal(const Value &actual, const Value &expected, const char *what)
    {
        // A difference doesn't stop the script, which runs on to its end; later ones are dropped,
        // as they may only follow from the first.
        if (!m_detail.empty() || actual == expected)
            return;
        std::ostringstream detail;
        detail << what << " : " << shown(actual) << " au lieu de " << shown(expected);
        m_detail = detail.str();
    }
    const std::string &detail() const { return m_detail; }

private:
    static std::string shown(const std::string &text) { return JsonLines::quoted(text); }
    static std::string shown(int number) { return std::to_string(number); }
    static std::string shown(const std::pair<int, int> &range)
    {
        return '(' + std::to_string(range.first) + ", " + std::to_string(range.second) + ')';
    }

    std::string m_detail;
};

// A row of the table. Its script is a plain function pointer, so the lambdas below can capture
// nothing and work only through their two arguments.
struct Case
{
    const char *name;
    // True for the cases that call select(), selection() or replaceSelection(); it must follow the
    // script when that changes.
    bool selects;
    void (*run)(RequestCalls &, Check &);
};

using Range = std::pair<int, int>;

// Counts the bytes that begin a character, leaving out UTF-8's continuation bytes, 10 in their top
// two bits: "trois é" is 8 bytes and 7 characters.
int characters(const std::string &utf8)
{
    int count = 0;
    for (const char byte : utf8)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Built at the first call and kept. A case's index is its place here, so inserting a row shifts
// the indexes after it.
const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
            {"texte vide", false,
             [](RequestCalls &r, Check &c) {
                 // An empty text still has one line, of length 0; a line that doesn't exist starts
                 // at -1.
                 r.setText("");
                 c.equal(r.lineCount(), 1, "lignes");
                 c.equal(r.lineStart(0), 0, "début de la ligne 0");
                 c.equal(r.lineStart(1), -1, "début de la ligne 1");
                 c.equal(r.lineLength(0), 0, "longueur à la position 0");
                 c.equal(r.text(), std::string(), "texte");
             }},
            {"une ligne sans saut", false,
             [](RequestCalls &r, Check &c) {
                 r.setText("un");
                 c.equal(r.lineCount(), 1, "lignes");
                 c.equal(r.lineLength(1), 2, "longueur à la position 1");
                 c.equal(r.text(), std::string("un"), "texte");
             }},
            {"saut final", false,
             [](RequestCalls &r, Check &c) {
                 // The last break opens an empty third line: the lines start at 0, 2 and 5, and 5
                 // is also the end of the text, a valid position of length 0.
                 r.setText("a\nbc\n");
                 c.equal(r.lineCount(), 3, "lignes");
                 c.equal(r.lineStart(1), 2, "début de la ligne 1");
                 c.equal(r.lineStart(2), 5, "début de la ligne 2");
                 c.equal(r.lineStart(3), -1, "début de la ligne 3");
                 c.equal(r.lineLength(3), 2, "longueur à la position 3");
                 c.equal(r.lineLength(5), 0, "longueur à la position 5");
                 c.equal(r.text(), std::string("a\nbc\n"), "texte");
             }},
            {"pas de saut final", false,
             [](RequestCalls &r, Check &c) {
                 r.setText("un\ndeux");
                 c.equal(r.lineCount(), 2, "lignes");
                 c.equal(r.lineStart(1), 3, "début de la ligne 1");
                 c.equal(r.lineStart(2), -1, "début de la ligne 2");
                 c.equal(r.text(), std::string("un\ndeux"), "texte");
             }},
            {"lignes vides", false,
             [](RequestCalls &r, Check &c) {
                 // Each break here ends an empty line, so the starts are 0, 1 and 2.
                 r.setText("\n\nx");
                 c.equal(r.lineCount(), 3, "lignes");
                 c.equal(r.lineStart(2), 2, "début de la ligne 2");
                 c.equal(r.lineLength(1), 0, "longueur à la position 1");
                 c.equal(r.lineLength(2), 1, "longueur à la position 2");
                 c.equal(r.text(), std::string("\n\nx"), "texte");
             }},
            // Anywhere within a line gives that line's length; past the text, and before it,
            // there is nothing.
            {"débuts et longueurs des lignes", false,
             [](RequestCalls &r, Check &c) {
                 // The starts are 0, 3, 8 and 9. Counted in bytes, the third would be 10, as é and
                 // à take two each. Position 14 is the €, the last of six characters.
                 r.setText("un\ndéjà\n\ntrois€");
                 c.equal(r.lineCount(), 4, "lignes");
                 c.equal(r.lineStart(1), 3, "début de la ligne 1");
                 c.equal(r.lineStart(2), 8, "début de la ligne 2");
                 c.equal(r.lineStart(3), 9, "début de la ligne 3");
                 c.equal(r.lineStart(4), -1, "début de la ligne 4");
                 c.equal(r.lineStart(-1), -1, "début de la ligne -1");
                 c.equal(r.lineLength(3), 4, "longueur à la position 3");
                 c.equal(r.lineLength(6), 4, "longueur à la position 6");
                 c.equal(r.lineLength(8), 0, "longueur à la position 8");
                 c.equal(r.lineLength(14), 6, "longueur à la position 14");
                 c.equal(r.lineLength(1000), 0, "longueur à la position 1000");
             }},
            {"caractères de plusieurs octets", true,
             [](RequestCalls &r, Check &c) {
                 // Position 5 is the x, after three letters, a break and the €. A widget counting
                 // bytes would replace something else.
                 r.setText("été\n€x");
                 c.equal(r.lineStart(1), 4, "début de la ligne 1");
                 c.equal(r.lineLength(0), 3, "longueur à la position 0");
                 c.equal(r.lineLength(4), 2, "longueur à la position 4");
                 r.select(5, 6);
                 r.replaceSelection("ç");
                 c.equal(r.text(), std::string("été\n€ç"), "texte");
             }},
            {"sélection gardée dans le texte", true,
             [](RequestCalls &r, Check &c) {
                 r.setText("abc");
                 // An end past the text is brought back to its length, 3, rather than the call
                 // being ignored.
                 r.select(1, 99);
                 c.equal(r.selection(), Range(1, 3), "sélection");
                 r.select(2, 2);
                 c.equal(r.selection(), Range(2, 2), "sélection");
                 r.select(3, 3);
                 c.equal(r.selection(), Range(3, 3), "sélection");
             }},
            {"remplacement de la sélection", true,
             [](RequestCalls &r, Check &c) {
                 r.setText("abcd");
                 r.select(1, 3);
                 r.replaceSelection("X");
                 c.equal(r.text(), std::string("aXd"), "texte");
                 // The selection collapses just after what was put in: 1 + 1 character is 2.
                 c.equal(r.selection(), Range(2, 2), "sélection");
             }},
            {"insertion d'une ligne à la fin", true,
             [](RequestCalls &r, Check &c) {
                 r.setText("a");
                 r.select(1, 1);
                 r.replaceSelection("\nb\n");
                 c.equal(r.text(), std::string("a\nb\n"), "texte");
                 // Three characters inserted at 1 leave the caret at 4, on the empty line that the
                 // last break opened.
                 c.equal(r.selection(), Range(4, 4), "sélection");
                 c.equal(r.lineCount(), 3, "lignes");
             }},
            {"les sept étapes, ligne après ligne", true,
             [](RequestCalls &r, Check &c) {
                 r.setText("");
                 // As the program's standard way adds each line after the last.
                 for (const std::string line : {"un", "", "trois é"}) {
                     const int lines = r.lineCount();
                     // The text is empty or ends with a break, so the last line is empty and its
                     // start is the end of the text.
                     const int lastStart = r.lineStart(lines - 1);
                     const int at = lastStart + r.lineLength(lastStart);
                     r.select(at, at);
                     r.replaceSelection(line + '\n');
                     // Inserts fall at 0, 3 and 4, and the caret is expected at 3, 4 and 12: the
                     // last is 4, plus 7 characters, plus the break.
                     c.equal(r.selection().first, at + characters(line) + 1,
                             "position après l'insertion");
                 }
                 c.equal(r.text(), std::string("un\n\ntrois é\n"), "texte");
                 c.equal(r.lineCount(), 4, "lignes");
             }},
    };
    return table;
}

} // namespace

int requestCaseCount()
{
    return int(cases().size());
}

const char *requestCaseName(int index)
{
    // at() throws std::out_of_range for an index outside the table, a negative one included, since
    // it becomes a huge size_t.
    return cases().at(size_t(index)).name;
}

bool requestCaseSelects(int index)
{
    return cases().at(size_t(index)).selects;
}

std::string runRequestCase(int index, RequestCalls &calls)
{
    Check check;
    cases().at(size_t(index)).run(calls, check);
    // Empty when the widget agreed throughout, which is the form JsonLines::conformance() takes
    // for a pass.
    return check.detail();
}
