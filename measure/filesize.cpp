/*
 * Reads a file's size through an open descriptor and, separately, words byte counts for display.
 * The FormatByteSize without a separator only looks one up and hands over to the other overload,
 * which does the work.
 */
#include "filesize.h"

#include "sysutils.h"
#include "textcodec.h"

#include <QString>

#include <array>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t FileSizeByName(const std::string &path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the
    // regular-file test below then turns down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? int64_t(info.st_size) : 0;
}

std::string FormatByteSize(int64_t size)
{
    return FormatByteSize(size, DecimalSeparator());
}

std::string FormatByteSize(int64_t size, QChar decimalSeparator)
{
    static constexpr std::array<const char *, 5> units = {"oct", "Ko", "Mo", "Go", "To"};
    double value = double(size);
    if (value < 0)
        return std::string();
    size_t divisions = 0;
    while (value > 1024) {
        value /= 1024;
        ++divisions;
    }
    // "#.###": three decimals at most, half away from zero, no trailing zeros, no leading zero.
    const auto thousandths = static_cast<int64_t>(std::round(value * 1000));
    const int64_t whole = thousandths / 1000;
    const int64_t fraction = thousandths % 1000;
    QString number = whole > 0 ? QString::number(whole) : QString();
    if (fraction > 0) {
        // Padded to three digits, so that 1100000 bytes, 1.049 after two divisions, reads "1,049"
        // and not "1,49". The fraction is above 0 here, so cutting zeros leaves at least one
        // digit: 500 becomes 5.
        QString digits = QStringLiteral("%1").arg(qlonglong(fraction), 3, 10, QChar(u'0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        number += decimalSeparator + digits;
    }
    const char *unit = divisions < units.size() ? units[divisions] : "";
    return encodeAnsiText(number) + " " + unit;
}
