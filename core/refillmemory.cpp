/*
 * Refills a widget through a callback, reads the process's resident memory between refills, and
 * judges the growth by the median rise. measure() gathers the readings and hands them to the
 * constructor, after which the object only computes: isFlat() compares medianRiseBytes() with the
 * tolerance, and detail() puts a failure into words. The readings must be in the order of the
 * refills, since each rise is taken from one to the next.
 */
#include "refillmemory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in an #if of its own: a compiler without __has_feature could not parse the call on the
// line that tests for it.
constexpr bool addressSanitized = true;
#else
constexpr bool addressSanitized = false;
#endif
#else
constexpr bool addressSanitized = false;
#endif

// In kilobytes under a megabyte, so that the check's text and a leak of its size read as they are.
std::string shownBytes(std::int64_t bytes)
{
    char text[32];
    // Whole kilobytes, the rest dropped: 131072 shows as 128 Ko, and 1572864 as 1,5 Mo.
    if (bytes > -1024 * 1024 && bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%lld Ko", static_cast<long long>(bytes / 1024));
    else
        std::snprintf(text, sizeof text, "%.1f Mo", double(bytes) / (1024.0 * 1024.0));
    std::string shown = text;
    // French writes a decimal comma.
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

} // namespace

RefillMemory::RefillMemory(std::int64_t textBytes, std::vector<std::int64_t> residentBytes)
    : m_textBytes(textBytes), m_residentBytes(std::move(residentBytes))
{
}

RefillMemory RefillMemory::measure(std::int64_t textBytes, const std::function<void(int)> &refill)
{
    std::vector<std::int64_t> resident;
    for (int n = 1; n <= Refills; ++n) {
        refill(n);
        if (n > SettlingRefills)
            resident.push_back(residentBytes());
    }
    return RefillMemory(textBytes, std::move(resident));
}

std::int64_t RefillMemory::medianRiseBytes() const
{
    if (m_residentBytes.size() < 2)
        return 0;
    std::vector<std::int64_t> rises;
    for (size_t i = 1; i < m_residentBytes.size(); ++i)
        rises.push_back(m_residentBytes[i] - m_residentBytes[i - 1]);
    std::sort(rises.begin(), rises.end());
    // Seven readings give six rises, so the median is the mean of the third and fourth: 0, 0, 0,
    // 0, 4 and 4 Mo give 0, while six rises of 128 Ko give 128, past the 64 tolerated.
    const size_t middle = rises.size() / 2;
    return rises.size() % 2 != 0 ? rises[middle] : (rises[middle - 1] + rises[middle]) / 2;
}

std::string RefillMemory::detail() const
{
    if (isFlat())
        return std::string();
    // The first reading's refill is worked back from their number: with 7, 10 + 1 - 7 is the 4th.
    return "la mémoire résidente croît de " + shownBytes(medianRiseBytes())
            + " par rechargement d'un texte de " + shownBytes(m_textBytes) + " (en médiane, de "
            + shownBytes(m_residentBytes.front()) + " à " + shownBytes(m_residentBytes.back())
            + " du " + std::to_string(Refills + 1 - int(m_residentBytes.size())) + "e au "
            + std::to_string(Refills)
            + "e), plus que la moitié du texte tolérée : le widget garde ce qu'il a chargé";
}

std::string RefillMemory::unmeasurable()
{
    if (addressSanitized)
        return "mémoire non mesurée sous AddressSanitizer, qui garde de côté ce qui est libéré";
    return std::string();
}

std::string RefillMemory::text()
{
    std::string text;
    // Room for the last line, which starts under TextBytes and may run past it.
    text.reserve(TextBytes + 200);
    for (int line = 0; text.size() < TextBytes; ++line)
        text += "Ligne " + std::to_string(line)
                + " : un texte ordinaire, de mots courts et d'espaces, comme un journal.\n";
    return text;
}

std::int64_t RefillMemory::residentBytes()
{
    // What glibc keeps free for later is no widget's: given back, it does not count.
    ::malloc_trim(0);
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long long pages = 0;
    long long resident = -1;
    // The second field is the resident size in pages: 1000 pages of 4096 bytes give 4096000.
    const bool read = std::fscanf(statm, "%lld %lld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}
