#include "tmemorystream.h"

#include "exception.h"
#include "fileerror.h"
#include "memoryroom.h"
#include "textcodec.h"

#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No more is kept: a stream of a larger text gives its memory back as it goes.
constexpr size_t largestSpare = 16 * 1024 * 1024;

} // namespace

TMemoryStream::Bytes &TMemoryStream::spareMemory()
{
    thread_local Bytes spare;
    return spare;
}

void TMemoryStream::takeSpareMemory()
{
    if (m_data.capacity() == 0)
        m_data.swap(spareMemory());
}

TMemoryStream::~TMemoryStream()
{
    Bytes &spare = spareMemory();
    if (m_data.capacity() <= largestSpare && m_data.capacity() > spare.capacity()) {
        m_data.clear();
        spare.swap(m_data);
    }
}

void TMemoryStream::SetPosition(qint64 position)
{
    if (position < 0)
        throw EStreamError(QStringLiteral("Position de flux invalide (%1)").arg(position));
    m_position = position;
}

void TMemoryStream::SetSize(qint64 size)
{
    if (size < 0)
        throw EStreamError(QStringLiteral("Taille de flux invalide (%1)").arg(size));
    takeSpareMemory();
    m_data.resize(size_t(size));
    m_position = qMin(m_position, size);
}

void TMemoryStream::Clear()
{
    m_data.clear();
    m_position = 0;
}

qint64 TMemoryStream::Read(void *buffer, qint64 count)
{
    const qint64 available = qMax<qint64>(0, qMin(count, Size() - m_position));
    if (available > 0)
        std::memcpy(buffer, m_data.data() + m_position, size_t(available));
    m_position += available;
    return available;
}

void TMemoryStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return;
    const char *bytes = static_cast<const char *>(buffer);
    takeSpareMemory();
    if (m_position == Size()) {
        // Appending: the new bytes are copied once, with no zeroes written first.
        m_data.insert(m_data.end(), bytes, bytes + count);
        m_position += count;
        return;
    }
    if (m_position > Size()) {
        // The gap before a write past the end holds zeroes, not what the memory held before.
        m_data.resize(size_t(m_position), '\0');
    }
    if (m_position + count > Size())
        m_data.resize(size_t(m_position + count));
    std::memcpy(m_data.data() + m_position, buffer, size_t(count));
    m_position += count;
}

void TMemoryStream::LoadFromFile(const std::string &fileName)
{
    // Non-blocking, so that a FIFO in the file's place fails instead of hanging the window.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw EFOpenError(fileOpenErrorText(fileName, errno));
    struct stat info;
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (error == 0 && !S_ISREG(info.st_mode))
        error = EINVAL;
    if (error == 0) {
        try {
            requireMemory(qint64(info.st_size) + 1,
                          QStringLiteral("lire le fichier « %1 » de %2")
                                  .arg(decodeAnsiText(fileName), memorySizeText(info.st_size)));
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    // Read to the end, not to the reported size: a file of /proc reports 0 and has content, and a
    // file may grow or shrink while it is read.
    decltype(m_data) data;
    size_t done = 0;
    try {
        data.resize(error == 0 ? size_t(info.st_size) + 1 : 0);
        while (error == 0) {
            if (done == data.size())
                data.resize(data.size() * 2 + 4096);
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            else if (n == 0)
                break;
            else
                done += size_t(n);
        }
        data.resize(done);
    } catch (const std::bad_alloc &) {
        error = ENOMEM;
    }
    ::close(fd);
    if (error != 0)
        throw EFOpenError(fileOpenErrorText(fileName, error));
    m_data = std::move(data);
    m_position = 0;
}
