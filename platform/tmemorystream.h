#pragma once

#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

// An in-memory byte stream with a read/write position; it grows as it is written.
class TMemoryStream
{
public:
    TMemoryStream() = default;
    ~TMemoryStream();
    TMemoryStream(const TMemoryStream &) = delete;
    TMemoryStream &operator=(const TMemoryStream &) = delete;

    qint64 Size() const { return qint64(m_data.size()); }
    qint64 Position() const { return m_position; }
    void SetPosition(qint64 position);
    // Grows or cuts the stream; the bytes it adds hold nothing defined until they are written.
    void SetSize(qint64 size);
    void Clear();

    // Reads up to count bytes from the position on; returns how many were read.
    qint64 Read(void *buffer, qint64 count);
    // Writes count bytes at the position, growing the stream as needed; written past the end, it
    // leaves zeroes in the gap.
    void Write(const void *buffer, qint64 count);

    // The bytes from the position to the end, without copying them.
    const char *Remaining() const { return m_data.data() + m_position; }
    qint64 RemainingSize() const { return Size() - qMin(m_position, Size()); }
    const char *Memory() const { return m_data.data(); }
    char *Memory() { return m_data.data(); }

    // Replaces the content with the whole file; throws EFOpenError naming the file and the reason.
    void LoadFromFile(const std::string &fileName);

private:
    // Bytes that a resize leaves as they are: growing the stream for bytes about to be written
    // over writes nothing first.
    struct UninitializedAllocator : std::allocator<char>
    {
        template<class U> struct rebind { using other = UninitializedAllocator; };
        void construct(char *) { }
        void construct(char *p, char c) { *p = c; }
    };

    using Bytes = std::vector<char, UninitializedAllocator>;
    // A stream's memory outlives it, for the next stream of this thread to grow into: a refill
    // that writes a megabyte into a fresh stream then takes no fresh pages, which the system
    // zeroes one by one as they are first touched.
    static Bytes &spareMemory();
    void takeSpareMemory();

    Bytes m_data;
    qint64 m_position = 0;
};
