// Both programs under a file-size limit (as "ulimit -f" sets it), run as child processes that
// keep the signal's default action: a write past the limit must fail as a full disk, leave the
// earlier file whole and no temporary file behind, and the program must run on to its end.
#include "ModalHelper.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

constexpr rlim_t Limit = 4096;

// Sixty teams of 60 questions: a tournament file and its text well past the limit.
QByteArray BigTour() {
    QList<QByteArray> lines{"[File]",       "FileVersion=2", "[Tournament]", "Name=Кубок",
                            "ComAmount=60", "QAmount=60",    "[Commands]"};
    for (int t = 1; t <= 60; ++t)
        lines << "Commands" + QByteArray::number(t);
    for (int t = 1; t <= 60; ++t) {
        lines[6 + t] = QByteArray::number(t) + "=Team " + QByteArray::number(t);
        lines << "[Team " + QByteArray::number(t) + "]";
        for (int q = 1; q <= 60; ++q)
            lines << QByteArray::number(q) + '=' + QByteArray::number((t + q) % 2);
        lines << "Number=" + QByteArray::number(t);
    }
    return CrLfLines(lines);
}

QStringList Temporaries(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestSizeLimit : public QObject {
    Q_OBJECT
private slots:
    void writesPastTheLimitFailAsADiskFull_data();
    void writesPastTheLimitFailAsADiskFull();
};

void TestSizeLimit::writesPastTheLimitFailAsADiskFull_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("kept");       // a file beside the program, there before the run
    QTest::addColumn<QString>("transcript"); // its messages
    QTest::addColumn<QStringList>("errors");
    const auto full = [](const QString& program) {
        return Describe(ErrorBox(program, QStringLiteral("Disk full")));
    };
    // The count's autosave and the save.
    QTest::newRow("Tablivo") << DRIVE_TABLIVO << "Temp.tmp"
                             << "messages-tablivo.txt"
                             << QStringList{full("Tablivo"), full("Tablivo")};
    // Both conversions; the settings file is small enough to be written.
    QTest::newRow("Plivex") << DRIVE_PLIVEX << "tab.txt"
                            << "messages-plivex.txt" << QStringList{full("Plivex"), full("Plivex")};
}

void TestSizeLimit::writesPastTheLimitFailAsADiskFull() {
    QFETCH(QString, driver);
    QFETCH(QString, kept);
    QFETCH(QString, transcript);
    QFETCH(QStringList, errors);
    QTemporaryDir dir;
    const QString program = dir.filePath(QFileInfo(driver).fileName());
    QVERIFY(QFile::copy(driver, program));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const QString tour = dir.filePath(QStringLiteral("big.tour"));
    {
        QFile f(tour);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(BigTour()) > qint64(Limit));
    }
    const QByteArray earlier = "earlier\r\n";
    const QString keptPath = (kept == QLatin1String("Temp.tmp") ? dir.path() : out) + u'/' + kept;
    {
        QFile f(keptPath);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
    }

    QProcess p;
    p.setChildProcessModifier([] {
        // The signal as a shell leaves it: ending the process, unless the program ignores it.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = Limit;
        setrlimit(RLIMIT_FSIZE, &lim);
    });
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, {tour, out});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);

    QFile messages(out + u'/' + transcript);
    QVERIFY(messages.open(QIODevice::ReadOnly));
    QStringList seen;
    for (const QString& line : QString::fromUtf8(messages.readAll()).split(u'\n'))
        if (line.startsWith(QStringLiteral("QMessageBox|%1|").arg(int(QMessageBox::Critical))))
            seen << line;
    QCOMPARE(seen, errors);
    QFile k(keptPath);
    QVERIFY(k.open(QIODevice::ReadOnly));
    QCOMPARE(k.readAll(), earlier);
    QCOMPARE(Temporaries(dir.path()), QStringList());
    QCOMPARE(Temporaries(out), QStringList());
}

QTEST_GUILESS_MAIN(TestSizeLimit)
#include "test_sizelimit.moc"
