#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whether a widget's memory stays flat over refills of the same text, as a widget that frees what
// it held must: a widget that keeps its undo history across loads, say, grows by the text's size
// or more at every refill, its times inflating with it, and no figure of a refill shows it. The
// resident memory is read after every refill from the fourth, the first ones having settled what
// a widget keeps for good (Qt's text documents grow for three refills); the median of its rises
// from one refill to the next is held against half the text. A widget that keeps every text
// rises by the text's size at every refill; a cache that fills once, or an arena the allocator
// adds once (Chromium's, several megabytes some refills in), rises once or twice, which the
// median leaves out. Free of Qt, so that the benchmark's own widgets and every probe are held to
// the same measure.
class RefillMemory
{
public:
    static constexpr int Refills = 10;
    // The refills before the first reading.
    static constexpr int SettlingRefills = 3;
    // About the size of the text each refill takes.
    static constexpr size_t TextBytes = 128 * 1024;

    // Refills Refills times, each refill given its index from 1, reading the resident memory
    // after each once the settling ones are done. textBytes: the size of the text each takes.
    static RefillMemory measure(std::int64_t textBytes, const std::function<void(int)> &refill);
    // From the resident memory read after each refill past the settling ones, for a test's
    // made-up one.
    RefillMemory(std::int64_t textBytes, std::vector<std::int64_t> residentBytes);

    // The median rise from one refill to the next.
    std::int64_t medianRiseBytes() const;
    // Half the text: a widget that keeps a copy of every text fails by twice the margin, while
    // its caches and the allocator's rounding stay well under it.
    std::int64_t toleratedBytes() const { return m_textBytes / 2; }
    bool isFlat() const { return medianRiseBytes() <= toleratedBytes(); }
    // What grew beyond the tolerance, in French; empty when flat.
    std::string detail() const;

    // Why resident memory cannot tell a leak in this build, in French: a sanitizer keeps what is
    // freed aside for a while. Empty where it can.
    static std::string unmeasurable();
    // The text the check refills with, some TextBytes of numbered lines with LF breaks: a leak of
    // its size stands well out of the rises real widgets show between refills (a few kilobytes,
    // now and then a step of the allocator's 128), and the refills take twelve seconds on the
    // slowest widget, wxRichTextCtrl.
    static std::string text();

    // The process's resident memory now, once the allocator has given back what it can; -1 where
    // it cannot be read.
    static std::int64_t residentBytes();

private:
    std::int64_t m_textBytes = 0;
    std::vector<std::int64_t> m_residentBytes;
};
