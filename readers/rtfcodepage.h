#pragma once

#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QByteArrayView>
#include <QStringDecoder>
#else
#include "qt6names.h" // compat/: stand-ins for the Qt 6 names used here, for the Qt 5 probes
#endif

#include <array>

// Windows' code page number for a font in the Symbol character set.
constexpr int rtfSymbolCodePage = 42;

// The Western character set's (\fcharset0) mark among the code pages: Windows-1252 in a document
// of a double-byte page, where a Western font's accented letters read in the document's page
// would be taken for halves of its characters and take the next letter with them; the
// document's page in the others, whose writers often give every font this set and write its
// bytes in the document's page.
constexpr int rtfWesternCodePage = -1;

// The code page of a font's character set (\fcharset), as Windows maps them; 0 for the
// document's own, rtfWesternCodePage for the Western set.
int rtfCharsetCodePage(int charset);

// A code page the document's bytes are read in: a table of the upper half, the single bytes of a
// double-byte one included, and a decoder for its pairs. UTF-8 has neither: its bytes go through
// a stream of their own.
struct RtfCodePage
{
    explicit RtfCodePage(int number);

    bool isLeadByte(unsigned char byte) const;
    char16_t pair(unsigned char lead, unsigned char trail);
    bool isMultiByte() const { return doubleByte || utf8; }
    char16_t character(unsigned char byte) const;

    int number;
    bool doubleByte = false;
    bool utf8 = false;
    bool symbol = false; // its ASCII letters draw signs too
    std::array<char16_t, 128> high{};
    QStringDecoder decoder;

private:
    char16_t decode(QByteArrayView bytes);
};
