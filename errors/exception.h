#pragma once

#include <QString>

#include <exception>

// A platform failure; its message is the text the user reads in the error box.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A file that could not be opened or read.
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

// A line that the rich view would not take whole.
class EOutOfResources : public Exception
{
public:
    using Exception::Exception;
};

// A stream that could not be read, written or loaded.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

// A line index outside a list.
class EStringListError : public Exception
{
public:
    using Exception::Exception;
};

// A text or a file that would take more memory than the process may still use.
class EOutOfMemory : public Exception
{
public:
    using Exception::Exception;
};

// A refill by lines that ran past its time limit and took no more lines: the benchmark's way of
// ending a refill that would take minutes. The window never sets a limit.
class ERefillStopped : public Exception
{
public:
    using Exception::Exception;
};
