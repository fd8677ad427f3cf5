// What a command of the benchmark writes beside its report, and the context it records of the
// machine, in the process.
#include "context.h"
#include "exception.h"
#include "output.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/resource.h>

#include <thread>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// The file-size limit lowered for the scope, as `ulimit -f` lowers it for a shell.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

} // namespace

class tst_Output : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saveFile_data();
    void saveFile();
    void contextCountsTheUsableCores();
};

void tst_Output::initTestCase()
{
    ignoreFileSizeSignal();
}

void tst_Output::saveFile_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("limit"); // the file-size limit; 0 for none
    QTest::addColumn<QString>("cause"); // in the error; empty: written

    QTest::newRow("written") << qint64(10000) << qint64(0) << QString();
    QTest::newRow("past the file-size limit")
            << qint64(10000) << qint64(4096)
            << QStringLiteral("Fichier trop grand : la limite de taille des fichiers (ulimit -f) "
                              "est atteinte");
    QTest::newRow("nothing to write") << qint64(0) << qint64(0) << QStringLiteral("image vide");
}

// A result file replaces the one in its place whole, or not at all: cut short by the file-size
// limit, the old one stays as it was, nothing is left beside it, and the error names the
// system's cause in French rather than "Unknown error".
void tst_Output::saveFile()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, limit);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lenteur-matrice.png"));
    const QByteArray before("l'ancien graphique");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
    }
    const QByteArray fresh(bytes, 'x');
    QString error;
    {
        const FileSizeLimit lowered(limit > 0 ? rlim_t(limit) : RLIM_INFINITY);
        QVERIFY(lowered.isSet());
        try {
            ::saveFile({path, [&fresh] { return fresh; }});
        } catch (const Exception &exception) {
            error = exception.message();
        }
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("lenteur-matrice.png")});
    if (cause.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(contentOf(path), fresh);
        return;
    }
    QCOMPARE(error, QStringLiteral("Impossible d'écrire \"%1\" : %2").arg(path, cause));
    QCOMPARE(contentOf(path), before);
}

// A run held to a few CPUs says how many it had, beside the machine's.
void tst_Output::contextCountsTheUsableCores()
{
    cpu_set_t saved;
    QCOMPARE(sched_getaffinity(0, sizeof(saved), &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
    const QJsonObject held = runContext({}).value(QStringLiteral("cpu")).toObject();
    QCOMPARE(sched_setaffinity(0, sizeof(saved), &saved), 0);
    QCOMPARE(held.value(QStringLiteral("cores")).toInt(), 1);
    QCOMPARE(held.value(QStringLiteral("online")).toInt(),
             int(std::thread::hardware_concurrency()));
    const QJsonObject free = runContext({}).value(QStringLiteral("cpu")).toObject();
    QCOMPARE(free.value(QStringLiteral("cores")).toInt(), CPU_COUNT(&saved));
}

QTEST_MAIN(tst_Output)
#include "tst_output.moc"
