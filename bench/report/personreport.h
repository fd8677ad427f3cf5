#pragma once

#include "latencyspread.h"
#include "personscenario.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// The reports of what a person does in a view, in every format: one row per widget and action,
// the rounds pooled, each latency to the toolkit's paint and to the X server's screen, the
// scroll's frames, the harness's share, the floor among the widgets, the recommendation.

// One widget's action over the rounds.
struct PersonRow
{
    QString widget;
    QString platform;
    QString axisValue; // of the parameter scanned; empty where none was
    QString action;
    QString reason; // why it was not measured; empty where it was
    double intervalMs = 0;
    int inputs = 0;
    int unanswered = 0;
    int folded = 0;
    int unprompted = 0;
    LatencySpread toPaint;
    LatencySpread toScreen;
    LatencySpread toScreenServer;
    // Inputs whose answer on the screen came over one frame at 60 Hz (16.7 ms), and over two.
    int answersOver16 = 0;
    int answersOver33 = 0;
    // The intervals between the view's frames, told only where the inputs came faster than a
    // frame: slower inputs set the pace themselves, and the intervals would be theirs.
    bool framesTold = false;
    LatencySpread frames;
    int framesOver16 = 0;
    int framesOver33 = 0;
    double endReachedMs = -1; // median over the rounds that reached it
    double driverMsPerInput = 0; // the largest of the rounds
    double watchMsPerInput = 0;
    // Rounds whose text read back held what was typed, of those that typed.
    int textHeld = 0;
    int textChecked = 0;
    QString textDifference; // the first round's that did not hold
    // Of an action by calls, the calls' own times; where the layout changes, to its end.
    LatencySpread call;
    LatencySpread toLaidOut;
    QString detail; // the first round's
    int matches = -1; // the first round's
    // A fresh process's memory once it first showed its text, medians over the starts, in KiB.
    double peakKiB = -1;
    double residentKiB = -1;
};

std::vector<PersonRow> personRows(const PersonReport &report);
// The floor's name, or the widget's, for people.
QString personWidgetName(const QString &key);
// The widget's name and, where a parameter was scanned, its value: "QTextEdit, size=5M".
QString personRowName(const QString &widget, const QString &axis, const QString &value);

QString personTextReport(const PersonReport &report, const QJsonObject &context);
QString personMarkdownReport(const PersonReport &report, const QJsonObject &context);
QString personCsvReport(const PersonReport &report);
QByteArray personJsonReport(const PersonReport &report, const QJsonObject &context);
// The results and the widgets left out of a run saved by personJsonReport, its "person" object,
// as they were measured: a run made in processes of its own merges them.
void readPersonResults(const QJsonObject &person, std::vector<PersonResult> *results,
                       std::vector<std::pair<QString, QString>> *leftOut);
