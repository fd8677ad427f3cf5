#pragma once

#include "personscenario.h"

#include <QString>
#include <QStringList>

#include <vector>

class PersonDriver;
class PersonTarget;
class RunProgress;
struct ActionOutcome;
struct PersonPlan;

// A result of the action on the target in the round, nothing measured yet.
PersonResult personResultOf(const PersonTarget &target, int round, const QString &action);
// What an action did, as its result tells it; a screen that changed by itself makes it
// unmeasured.
void takeOutcome(const ActionOutcome &outcome, const PersonPlan &plan, PersonResult *result);

// The actions of the find, edit and resize scenarios on a widget, of this process or a probe's
// (the target's widgetCalls(), which must be there): each a plan of inputs through the X server
// and calls on the widget's thread, run by runAction, its result appended to results. An action
// the widget cannot do says why.
class PersonActions
{
public:
    PersonActions(PersonDriver &driver, const PersonSettings &settings, RunProgress &progress);

    void search(PersonTarget &target, int round, std::vector<PersonResult> *results);
    void edit(PersonTarget &target, int round, std::vector<PersonResult> *results);
    void resize(PersonTarget &target, int round, std::vector<PersonResult> *results);

    // How a fresh process shows a widget's view of a file: its program and arguments, and the
    // line it writes on its standard output at the moment it is timed to, "PREFIX MS" or a JSON
    // object with that number under field; what that moment is, for the report.
    struct Starter
    {
        QString program;
        QStringList arguments;
        QByteArray prefix; // "texte ": lenteur-start's line
        QString field; // "loading": a probe's JSON line
        // Of that JSON line, how long the process says it waited before that moment, its window
        // open, for its first change to reach the driver: left out of its times.
        QString waitedField;
        QString callDetail;
    };
    // lenteur-start showing the widget of this process at key.
    static Starter viewStarter(const QString &key, const QString &textPath);
    // The probe at executable started fresh on the file, as ProbeTarget starts it.
    static Starter probeStarter(const QString &executable, const QString &textPath);
    // Fresh processes showing the widget's view of the file, each timed from just before it starts
    // to the X server's first change of its windows after the moment its line tells, and its
    // memory read then.
    void start(const QString &widget, const QString &platform, const Starter &starter, int round,
               std::vector<PersonResult> *results);
    static QString startExecutable();

    // The actions of a scenario, in the order they run, as the reports key them.
    static QStringList actionKeys(PersonScenario scenario);

private:
    PersonResult act(PersonTarget &target, int round, const PersonPlan &plan);
    void refuse(const PersonTarget &target, int round, const QString &action,
                const QString &reason, std::vector<PersonResult> *results);
    void paste(PersonTarget &target, int round, int bytes, std::vector<PersonResult> *results);
    void typeAt(PersonTarget &target, int round, const QString &action,
                const std::vector<int> &places, std::vector<PersonResult> *results);

    PersonDriver &m_driver;
    const PersonSettings &m_settings;
    RunProgress &m_progress;
};

// The text a person pastes: lines of typed words, bytes long, each line ended by LF.
QString pastedText(int bytes);
// A size in bytes for people: "100 Kio", "1 Mio".
QString byteSize(int bytes);
