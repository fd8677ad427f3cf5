#pragma once

// The Qt 6 names the readers use that Qt 5 lacks, as far as they use them: QByteArrayView,
// QStringDecoder over Qt 5's QTextCodec, QLatin1StringView and the _s literal. The Qt 5
// probes then build the very readers the program runs, for the controls that link them. Both Qt
// builds decode through ICU on Debian, so a code page reads the same in both.

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#error "Qt 6 has these names of its own"
#endif

#include <QByteArray>
#include <QFlags>
#include <QLatin1String>
#include <QString>
#include <QTextCodec>

#include <cstddef>
#include <cstring>

using QLatin1StringView = QLatin1String;

// Qt 6.4's literal, in Qt 6's namespace for it.
namespace Qt {
inline namespace Literals {
inline namespace StringLiterals {
inline QString operator""_s(const char16_t *text, std::size_t size)
{
    return QString(reinterpret_cast<const QChar *>(text), int(size));
}
} // namespace StringLiterals
} // namespace Literals
} // namespace Qt

class QByteArrayView
{
public:
    QByteArrayView() = default;
    QByteArrayView(const char *data, qsizetype size) : m_data(data), m_size(size) { }
    QByteArrayView(const unsigned char *data, qsizetype size)
        : m_data(reinterpret_cast<const char *>(data)), m_size(size)
    {
    }

    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    char operator[](qsizetype i) const { return m_data[i]; }

    bool startsWith(const char *prefix) const
    {
        const size_t length = std::strlen(prefix);
        return size_t(m_size) >= length && std::memcmp(m_data, prefix, length) == 0;
    }
    QByteArrayView first(qsizetype n) const { return {m_data, n}; }
    QByteArrayView sliced(qsizetype from) const { return {m_data + from, m_size - from}; }

private:
    const char *m_data = nullptr;
    qsizetype m_size = 0;
};

class QStringConverter
{
public:
    enum Encoding { Utf16LE, Utf16BE };
    enum class Flag { Default = 0, Stateless = 0x1, ConvertInitialBom = 0x8 };
    Q_DECLARE_FLAGS(Flags, Flag)
};
Q_DECLARE_OPERATORS_FOR_FLAGS(QStringConverter::Flags)

// Every decoder here is stateless: each call starts afresh, as the readers ask.
class QStringDecoder : public QStringConverter
{
public:
    QStringDecoder() = default;
    QStringDecoder(Encoding encoding, Flags flags)
        : m_codec(QTextCodec::codecForName(encoding == Utf16LE ? "UTF-16LE" : "UTF-16BE")),
          m_flags(flags)
    {
    }
    QStringDecoder(const char *name, Flags flags)
        : m_codec(QTextCodec::codecForName(name)), m_flags(flags)
    {
    }

    bool isValid() const { return m_codec != nullptr; }

    QString operator()(QByteArrayView bytes) const
    {
        // Qt 5 drops an initial byte-order mark unless told the text has no header.
        QTextCodec::ConverterState state(m_flags.testFlag(Flag::ConvertInitialBom)
                                                 ? QTextCodec::IgnoreHeader
                                                 : QTextCodec::DefaultConversion);
        return m_codec->toUnicode(bytes.data(), int(bytes.size()), &state);
    }
    // The characters of the bytes, written from out on; returns where they end.
    QChar *appendToBuffer(QChar *out, QByteArrayView bytes) const
    {
        const QString text = (*this)(bytes);
        std::memcpy(static_cast<void *>(out), text.constData(), size_t(text.size()) * sizeof(QChar));
        return out + text.size();
    }

private:
    QTextCodec *m_codec = nullptr;
    Flags m_flags;
};
