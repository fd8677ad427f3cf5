/*
 * Builds a reproducible block of French-like text of an exact byte count. generateYartoText draws
 * a target length, has makeLine fill it with words, and appends lines until the next would not
 * fit; filler then supplies the remaining bytes. One Random, created per call, feeds lengths and
 * words alike, so adding, dropping or reordering a draw changes the text that follows.
 */
#include "yartotext.h"

#include <array>
#include <string_view>

namespace {

// No entry may be empty, as makeLine reads word[0]; reordering entries changes the generated text.
constexpr std::array<std::string_view, 64> words = {
        "le",        "la",    "les",          "des",      "une",       "un",       "et",
        "à",         "où",    "été",          "très",     "déjà",      "après",    "père",
        "mère",      "forêt", "château",      "rivière",  "lumière",   "élève",    "façon",
        "garçon",    "naïf",  "Noël",         "cœur",     "œuvre",     "ça",       "voilà",
        "fenêtre",   "tête",  "côte",         "hôtel",    "île",       "maïs",     "goût",
        "où",        "dès",   "complètement", "Yarto",    "lentement", "écran",    "texte",
        "ligne",     "vue",   "riche",        "chargée",  "mesure",    "temps",    "mémoire",
        "flux",      "copie", "maison",       "standard", "bouton",    "fenêtre",  "résultat",
        "donc",      "mais",  "pourtant",     "ainsi",    "encore",    "toujours", "jamais",
        "peut-être",
};

// A small linear congruential generator: fixed, so that every build writes the same text.
class Random
{
public:
    uint32_t next(uint32_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Takes the high bits because the low bits of a power-of-two modulus generator repeat
        // quickly; bound must not be zero.
        return uint32_t(m_state >> 33) % bound;
    }

private:
    uint64_t m_state = 0x59617274'6F314D6FULL;
};

size_t lineLengthTarget(Random &random)
{
    const uint32_t kind = random.next(200);
    if (kind < 16)
        return 0; // an empty line
    if (kind < 18)
        return 2000 + random.next(5000); // a long paragraph
    return 10 + random.next(110);
}

std::string makeLine(Random &random, size_t target)
{
    std::string line;
    // The size, in bytes, is tested before each word, so a line can overshoot its target; a target
    // of 0 gives an empty line.
    while (line.size() < target) {
        if (!line.empty())
            line += random.next(12) == 0 ? ", " : " ";
        std::string_view word = words[random.next(words.size())];
        if (line.empty() || line.ends_with(". ")) {
            // Only an ASCII letter is raised: "le" gives "Le", while "élève" keeps its first byte
            // and the rest of the character follows with the word.
            line += char(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
            word.remove_prefix(1);
        }
        line += word;
        if (random.next(9) == 0)
            line += '.';
    }
    return line;
}

// ASCII filler of an exact length, so that the text ends on a whole character.
std::string fillerLine(size_t length)
{
    static constexpr std::string_view filler = "Fin du texte de mesure. ";
    std::string line;
    while (line.size() < length)
        line += filler;
    line.resize(length);
    return line;
}

} // namespace

std::string generateYartoText(int64_t size)
{
    std::string text;
    if (size <= 0)
        return text;
    const auto total = size_t(size);
    text.reserve(total);
    Random random;
    for (;;) {
        std::string line = makeLine(random, lineLengthTarget(random));
        // Keep room for the filler line and its break at the end.
        if (text.size() + line.size() + 2 + 2 > total)
            break;
        text += line;
        text += "\r\n";
    }
    // Accepted lines leave at least 2 bytes free, so left is below 2 only when total is 1, which
    // yields one filler byte and no break.
    const size_t left = total - text.size();
    if (left >= 2)
        text += fillerLine(left - 2) + "\r\n";
    else
        text += fillerLine(left);
    return text;
}
