// Installs both programs into a temporary folder, moves the folder as a user would to a USB
// stick, and starts each installed program there: it must run on the Qt libraries, plugins and
// translations of the folder, not on those of the machine it was built on.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty string on success and the reason otherwise, so callers check isEmpty() and
// print the rest. A program that cannot be started also ends up in "did not finish", as
// waitForFinished() returns false for it too.
QString Run(const QString& program, const QStringList& arguments, int timeoutMs = 300000) {
    QProcess process;
    // Error output is merged in, so the failure text holds whatever the tool wrote to either
    // channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return QStringLiteral("did not finish: ") + program;
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("failed (%1): %2").arg(process.exitCode()).arg(output);
    return {};
}

// The files a process has mapped: its libraries, plugins and memory-mapped data files.
QStringList MappedFiles(qint64 pid) {
    // Yields an empty list when the process is gone, as its maps file can no longer be opened.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    // Skips five blank-separated fields and takes the rest from the first slash, so a path with
    // spaces stays whole: "7f00-7f10 r-xp 00000000 08:01 42 /tmp/USB stick/a.so" gives "/tmp/USB
    // stick/a.so". Anonymous mappings and entries such as [heap] do not match.
    static const QRegularExpression field(QStringLiteral("^(\\S+\\s+){5}(/.*)$"));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const auto match = field.match(QString::fromLocal8Bit(line));
        // A library is usually mapped in several segments, one line each; its path is kept once.
        if (match.hasMatch() && !files.contains(match.captured(2)))
            files << match.captured(2);
    }
    return files;
}

} // namespace

// Qt Test calls initTestCase() first and skips the other tests if it fails, so layout() and
// programRunsFromFolder() can rely on the moved folder. archive() uses only the build directory
// and the temporary one.
class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    QString folder;

private slots:
    void initTestCase() {
        QVERIFY(temp.isValid());
        const QString stage = temp.filePath(QStringLiteral("stage"));
        const QString failure = Run(QStringLiteral(CMAKE_COMMAND),
                                    {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                     QStringLiteral("--prefix"), stage});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // rename() does not create missing parents, so the new one has to exist first. Its name
        // holds a space, which the installed programs must cope with.
        QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("USB stick"))));
        folder = temp.filePath(QStringLiteral("USB stick/Tablivo"));
        // Moved, not copied: the install prefix no longer exists afterwards, so a program that
        // still looks for its files there finds nothing.
        QVERIFY(QDir().rename(stage, folder));
    }

    void layout_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        QTest::newRow("viewer") << "Tablivo" << true;
        QTest::newRow("converter") << "Plivex" << true;
        QTest::newRow("Qt paths") << "qt.conf" << false;
        QTest::newRow("Russian texts") << "translations/qtbase_ru.qm" << false;
        QTest::newRow("X11") << "plugins/platforms/libqxcb.so" << false;
        QTest::newRow("X11 libraries") << "lib/libQt6XcbQpa.so.6" << false;
        QTest::newRow("pictures") << "plugins/imageformats/libqjpeg.so" << false;
        QTest::newRow("code page") << "lib/libicuuc.so.72" << false;
        QTest::newRow("menu step") << "install-menu.sh" << true;
        QTest::newRow("menu removal") << "uninstall-menu.sh" << true;
        QTest::newRow("viewer entry") << "share/applications/example.svtl.Tablivo.desktop" << false;
        QTest::newRow("converter entry")
            << "share/applications/example.svtl.Plivex.desktop" << false;
        QTest::newRow("viewer icon")
            << "share/icons/hicolor/256x256/apps/example.svtl.Tablivo.png" << false;
        QTest::newRow("converter icon")
            << "share/icons/hicolor/16x16/apps/example.svtl.Plivex.png" << false;
    }

    void layout() {
        QFETCH(QString, file);
        QFETCH(bool, executable);
        const QFileInfo info(QDir(folder).filePath(file));
        QVERIFY2(info.exists(), qPrintable(info.filePath()));
        // Compared both ways: a data file marked executable fails just like a program that is not.
        QCOMPARE(info.isExecutable(), executable);
    }

    void programRunsFromFolder_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("viewer") << "Tablivo";
        QTest::newRow("converter") << "Plivex";
    }

    void programRunsFromFolder() {
        QFETCH(QString, program);
        const QString home = temp.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        // Owner-only access, because the same folder serves as XDG_RUNTIME_DIR, which Qt expects
        // to be closed to other users.
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Any of these could lead the loader or Qt to libraries and plugins outside the folder, or
        // hide that the folder's own are not found.
        for (const char* name :
             {"LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
            env.remove(QString::fromLatin1(name));
        // Needs no display, and is why libqoffscreen.so is expected below instead of libqxcb.so.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);

        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QDir(folder).filePath(program), {});
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));

        // Both programs show a JPEG picture at start, so the image plugin is the last to load.
        const QString jpeg =
            QDir(folder).filePath(QStringLiteral("plugins/imageformats/libqjpeg.so"));
        // Also stops as soon as the program has ended, so a crash at start does not cost the full
        // 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(MappedFiles(process.processId()).contains(jpeg) ||
                                     process.state() != QProcess::Running,
                                 30000);
        // The mappings and the running state must be taken before kill(), as both are lost with
        // the process.
        const QStringList mapped = MappedFiles(process.processId());
        const bool running = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished();
        QVERIFY2(running, process.readAll().constData());

        for (const char* needed :
             {"plugins/platforms/libqoffscreen.so", "plugins/imageformats/libqjpeg.so",
              "translations/qtbase_ru.qm", "lib/libQt6Core.so.6", "lib/libQt6Widgets.so.6",
              "lib/libicuuc.so.72"}) {
            // The maps file names the real file behind a symbolic link, so a versioned library
            // name is resolved first. A missing file gives an empty path, which is never in the
            // list, and fails here too.
            const QString path =
                QFileInfo(QDir(folder).filePath(QString::fromLatin1(needed))).canonicalFilePath();
            QVERIFY2(mapped.contains(path), needed);
        }
        // Only Qt, ICU and translation files must come from the folder; system libraries such as
        // libc may come from the machine.
        static const QRegularExpression qtFile(QStringLiteral("libQt6|/qt6/|libicu|\\.qm$"));
        for (const QString& file : mapped) {
            if (file.contains(qtFile))
                QVERIFY2(file.startsWith(folder + u'/'), qPrintable(file));
        }
    }

    // The archive carries both versions in its name and unpacks to the same folder.
    void archive() {
        const QString out = temp.filePath(QStringLiteral("package"));
        const QString failure =
            Run(QStringLiteral(CPACK_COMMAND),
                {QStringLiteral("-G"), QStringLiteral("TGZ"), QStringLiteral("--config"),
                 QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Fixed text: a new version of either program has to be entered here as well.
        const QString name = QStringLiteral("Tablivo-0.4.3.21-Plivex-0.2.0.0-Linux-x86_64");
        const QString archive = QDir(out).filePath(name + QStringLiteral(".tar.gz"));
        QVERIFY2(QFileInfo::exists(archive), qPrintable(QDir(out).entryList().join(u' ')));

        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), archive});
        QVERIFY(tar.waitForFinished(120000));
        const QStringList entries =
            QString::fromLocal8Bit(tar.readAllStandardOutput()).split(u'\n');
        for (const char* file : {"Tablivo", "Plivex", "qt.conf", "translations/qtbase_ru.qm",
                                 "plugins/platforms/libqxcb.so"})
            QVERIFY2(entries.contains(name + u'/' + QString::fromLatin1(file)), file);
    }
};

// The test opens no window itself, so it runs without a display.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
