#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <string>

// What a command writes: its report on stdout, and the files asked for beside it.

// Writes text to stdout as UTF-8; a write that fails is remembered for outputError().
void printText(const QString &text);
// The system's error of the first write to stdout that failed; 0 when none has.
int outputError();

// A file a run leaves: its path, and how to make its bytes once the report is out.
struct OutputFile
{
    QString path;
    std::function<QByteArray()> bytes;
};

QByteArray pngOf(const QImage &image);

// A symbolic link in a result's place is refused rather than followed or replaced: in a shared
// folder it may point anywhere.
void refuseLink(const QString &path);
// Written beside its final name, then renamed into place: a run stopped midway, a full disk or
// the file-size limit leaves the file that was there before, whole, and nothing beside it; the
// exception names the system's cause, in French.
void saveFile(const OutputFile &file);
// Past the file-size limit (ulimit -f) the system ends the process with SIGXFSZ, losing the
// report and the reason; ignored, the write that crosses it fails with EFBIG instead, which the
// command says.
void ignoreFileSizeSignal();

// The folder --output-dir names; empty when none was given, and then no file is written.
QString outputDirectoryOf(const std::string &option);
// Before the first refill, so that a long run does not end in a file it cannot write.
void checkOutputDirectory(const QString &path);
