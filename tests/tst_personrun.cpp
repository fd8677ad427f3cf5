#include "exception.h"
#include "monotonic.h"
#include "persondriver.h"
#include "personplan.h"
#include "personrun.h"
#include "processtarget.h"

#include <QTest>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A driver whose screen changes when the test says: each change it was given is taken once its
// time has come.
class ScriptedDriver final : public PersonDriver
{
public:
    void changeAt(double clientMs)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_changes.push_back({clientMs, -1});
    }

    void focus(std::uint32_t) override { }
    void watch(std::uint32_t) override { }
    void unwatch() override { }
    Stamp key(std::uint32_t, unsigned) override { return {monotonicMs(), -1}; }
    bool prepareKey(std::uint32_t) override { return true; }
    Stamp character(char) override { return {monotonicMs(), -1}; }
    Stamp click(int) override { return {monotonicMs(), -1}; }
    Stamp press(int) override { return {monotonicMs(), -1}; }
    Stamp release(int) override { return {monotonicMs(), -1}; }
    Stamp move(std::uint32_t, int, int) override { return {monotonicMs(), -1}; }
    Stamp resize(std::uint32_t, int, int) override { return {monotonicMs(), -1}; }
    bool offerClipboard(const std::string &) override { return false; }
    void watchNewWindows() override { }
    void takeChanges(double waitMs, std::vector<Stamp> *changes) override
    {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(waitMs, 1.0)));
        const std::lock_guard<std::mutex> lock(m_lock);
        const double now = monotonicMs();
        for (auto change = m_changes.begin(); change != m_changes.end();) {
            if (change->clientMs > now) {
                ++change;
                continue;
            }
            changes->push_back(*change);
            change = m_changes.erase(change);
        }
    }
    double serverNowMs() override { return -1; }
    bool isAlive(std::uint32_t) override { return true; }

private:
    std::mutex m_lock;
    std::vector<Stamp> m_changes;
};

// A process that speaks as a probe does, a shell's loop: it says its window, tells no paint, and
// answers "call AT MS" with those stamps, as a probe stamps the call it ran, and "fail" with an
// error.
class ShellTarget final : public ProcessTarget
{
public:
    ShellTarget() : ProcessTarget(QStringLiteral("sonde d'essai"))
    {
        start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"),
               QStringLiteral("echo '{\"window\":7,\"ready\":true}'\n"
                              "while read verb at ms; do\n"
                              "    case \"$verb\" in\n"
                              "    paints) echo '{\"paints\":[]}' ;;\n"
                              "    call) echo \"{\\\"at\\\":$at,\\\"ms\\\":$ms}\" ;;\n"
                              "    fail) echo '{\"error\":\"la recherche a échoué\"}' ;;\n"
                              "    end) exit 0 ;;\n"
                              "    esac\n"
                              "done")},
              5000);
    }

    QString key() const override { return QStringLiteral("essai"); }
    bool placeCaret(int) override { return false; }
    QString text() override { return {}; }
    QRect scrollBarGroove() const override { return {}; }

    // A call the process runs, which it stamps at atMs, taking ms.
    void callStamped(double atMs, double ms)
    {
        askCall("call " + QByteArray::number(atMs, 'f', 3) + ' ' + QByteArray::number(ms));
    }
    void callFailing() { askCall("fail"); }
};

} // namespace

class tst_PersonRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timesACallByTheProcessStamps();
    void endsAnActionWhoseCallFailed();
};

// A call another process runs is timed by its stamps, not by the trip to it: its input's time is
// the process's start of the call, and the call's time its own.
void tst_PersonRun::timesACallByTheProcessStamps()
{
    ScriptedDriver driver;
    ShellTarget target;
    double probeStart = -1;
    PersonPlan plan;
    plan.action = QStringLiteral("essai");
    plan.addCall([&] {
        // As if the process began the call well after it was asked, and took 2 ms.
        probeStart = monotonicMs() + 30;
        target.callStamped(probeStart, 2);
        driver.changeAt(probeStart + 7);
    }, 0);
    const ActionOutcome outcome = runAction(driver, target, plan);
    QCOMPARE(outcome.latencies.size(), size_t(1));
    QVERIFY(std::abs(outcome.latencies.front().toScreenMs - 7) < 0.01);
    QCOMPARE(outcome.callMs, std::vector<double>{2});
}

// A call that fails in the process ends the action without waiting for it, and the action tells
// the failure once over, in French, as the probe said it.
void tst_PersonRun::endsAnActionWhoseCallFailed()
{
    ScriptedDriver driver;
    ShellTarget target;
    PersonPlan plan;
    plan.action = QStringLiteral("essai");
    plan.addCall([&] { target.callFailing(); }, 0);
    const double began = monotonicMs();
    QString failure;
    try {
        runAction(driver, target, plan);
    } catch (const Exception &e) {
        failure = e.message();
    }
    QCOMPARE(failure, QStringLiteral("sonde d'essai : la recherche a échoué"));
    // The driver went on at once, not at the end of a call's limit.
    QVERIFY(monotonicMs() - began < 10000);
}

QTEST_GUILESS_MAIN(tst_PersonRun)
#include "tst_personrun.moc"
