#pragma once

#include <QTemporaryFile>

// A temporary file that SIGINT and SIGTERM remove too: registered with SignalCleanup from its
// creation, at its first open, to its removal, when it is destroyed.
class CleanedTemporaryFile : public QTemporaryFile
{
public:
    CleanedTemporaryFile() = default;
    ~CleanedTemporaryFile() override;

    CleanedTemporaryFile(const CleanedTemporaryFile &) = delete;
    CleanedTemporaryFile &operator=(const CleanedTemporaryFile &) = delete;

    // As QTemporaryFile's, which the override below hides.
    bool open() { return open(QIODevice::ReadWrite); }

protected:
    bool open(OpenMode flags) override;

private:
    QString m_registered;
};
