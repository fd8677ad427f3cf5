#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The answer a developer reads first, gathered from saved scenario runs: for each use of a text
// view (a log, an editor of large files, a terminal's output, a form field), what came within
// 10 % of the best in the run that measures it, with its figure and its settings. Each run's own
// recommendation is taken as it was computed; this only says which use it answers:
//   a stream not followed: a log; a stream followed to its end: a terminal's output;
//   a file opened, a scroll and a key typed into 64 KiB or more: an editor of large files;
//   a key typed into less: a form field.

struct AnswerLine
{
    QString use; // its key: "journal", "editeur", "terminal", "formulaire"
    QString criterion; // what the run measured, in French, with its size and settings
    QString widget;
    QString way; // the stream's way; empty where the scenario has none
    double costMs = 0;
    double relative = 1;
    QString file;
};

struct Answer
{
    std::vector<AnswerLine> lines; // in the uses' order, then the files' order
    QStringList unanswered; // the uses no run measured, each with the command that would
    std::vector<std::pair<QString, QString>> ignored; // files that answer no use, and why
};

// Uses, in the order the answer gives them, and their names for people.
QStringList answerUses();
QString answerUseName(const QString &use);

// The runs, each a saved JSON report with the file it came from.
Answer answerOf(const std::vector<std::pair<QString, QJsonObject>> &runs);

QString answerText(const Answer &answer);
QString answerMarkdown(const Answer &answer);
QString answerCsv(const Answer &answer);
QByteArray answerJson(const Answer &answer);
