// Menu integration: the generated icon sizes, and install-menu.sh / uninstall-menu.sh run on a
// portable folder whose path holds the characters a desktop entry has to quote or escape.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList programs{QStringLiteral("Tablivo"), QStringLiteral("Plivex")};
// Each program must have a picture in each of these sizes, both in the generated set and after
// installation.
const QList<int> themeSizes{16, 24, 32, 48, 64, 128, 256};

// The shared base name of a program's .desktop file and its icon, which is also the value expected
// in the Icon key.
QString entryId(const QString& program) {
    return QStringLiteral("example.svtl.") + program;
}

// For size 16 and Tablivo this gives <theme>/16x16/apps/example.svtl.Tablivo.png. All the values
// go into one arg() call, so a percent sign in the theme path is not taken for another
// placeholder.
QString iconPath(const QString& theme, const QString& program, int size) {
    return QStringLiteral("%1/%2x%2/apps/%3.png")
        .arg(theme, QString::number(size), entryId(program));
}

// A file that cannot be opened gives a marker instead of an empty array, so a comparison can tell
// it from an empty file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY2 returns from this helper alone: the test is marked as failed, but its caller carries
// on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Every folder and file below `root`, files with a digest of their contents.
using Tree = QMap<QString, QByteArray>;

// Paths are relative to the root, so trees at different places compare equal when their contents
// do. Times and permissions are not recorded: rewriting a file with the same bytes leaves the
// snapshot unchanged.
Tree snapshot(const QString& root) {
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get an entry too, so an empty folder left behind by a script is noticed.
        tree.insert(base.relativeFilePath(path),
                    it.fileInfo().isDir()
                        ? QByteArray("<dir>")
                        : QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1));
    }
    return tree;
}

// Only files are walked, and their folders are made on the way, so an empty folder is not copied.
// QFile::copy does not overwrite: a target that already exists fails the check.
void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY2(QFile::copy(source, target), qPrintable(target));
    }
}

// The lines of the main group of a desktop entry, as key -> raw value.
QMap<QString, QString> entryKeys(const QString& path) {
    QMap<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n');
    for (const QString& line : lines) {
        // Only the first equals sign splits the line, so a value may contain more of them. Group
        // headers and blank lines have none and are skipped. If a key is repeated, the last value
        // stays.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// The escape sequences of a string value.
QString unescapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Taking the next character here keeps pairs together: two backslashes followed by n give
        // one backslash and the letter n, not a line break. An unknown escape becomes a marker
        // that makes the later comparison fail.
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QStringLiteral("<bad escape \\%1>").arg(next);
    }
    return out;
}

// The arguments an Exec value stands for: string escapes, then double-quoted arguments with
// \" \` \$ \\ inside, then %% as the one field code allowed in our entries.
QStringList execArguments(const QString& value) {
    // The layers come off in the reverse of the order they were put on. A dollar sign in a path is
    // stored as two backslashes and a dollar; this step leaves one backslash, and the loop below
    // removes that one inside the quotes.
    const QString s = unescapeString(value);
    QStringList args;
    QString current;
    // Kept apart from the text collected so far, so that a pair of quotes with nothing inside
    // still counts as an argument.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            // Inside quotes a backslash disappears only before these four characters; before
            // anything else it is an ordinary character.
            if (c == u'\\' && i + 1 < s.size() && QStringLiteral("\"`$\\").contains(s[i + 1]))
                current += s[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u' ') {
            // Several spaces in a row separate arguments without creating empty ones.
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
        } else {
            if (c == u'"')
                quoted = true;
            else
                current += c;
            inArgument = true;
        }
    }
    // A marker instead of a partial list, so the comparison fails with a readable reason.
    if (quoted)
        return {QStringLiteral("<unclosed quote>")};
    if (inArgument)
        args << current;
    // Percent signs are handled last, once the arguments are split. A stored 100%% becomes 100%,
    // while a single percent sign, as in %f, is a field code and turns the whole result into a
    // marker.
    for (QString& arg : args) {
        QString expanded;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != u'%')
                expanded += arg[i];
            else if (i + 1 < arg.size() && arg[i + 1] == u'%')
                expanded += arg[++i];
            else
                return {QStringLiteral("<field code in %1>").arg(arg)};
        }
        arg = expanded;
    }
    return args;
}

// The code stays -1 when the script did not start, ran out of time or crashed, so it cannot be
// mistaken for an exit code of the script.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Both variables point into the test's temporary folder, so the scripts leave the menu of the user
// running the tests alone.
Run runScript(const QString& script, const QString& dataHome, const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("HOME"), home);
    p.setProcessEnvironment(env);
    // The path is passed as one argument and no shell parses it, so quotes, spaces and dollar
    // signs in the folder name reach bash unchanged.
    p.start(QStringLiteral("bash"), {script});
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // An exit code has a meaning only after a normal exit.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A portable folder as the install step leaves it, with small scripts standing in for the
// programs: each prints the path it was started by.
void makeFolder(const QString& folder, const QStringList& present) {
    // This also creates the folder itself, which the copies below need.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/share/applications")));
    for (const QString& script :
         {QStringLiteral("install-menu.sh"), QStringLiteral("uninstall-menu.sh")})
        QVERIFY(
            QFile::copy(QStringLiteral(DESKTOP_SOURCE_DIR "/") + script, folder + u'/' + script));
    // Both entries are copied even when `present` names fewer programs, so that a missing program
    // is the only thing wrong with the folder.
    for (const QString& program : programs) {
        const QString desktop = entryId(program) + QStringLiteral(".desktop");
        QVERIFY(QFile::copy(QStringLiteral(DESKTOP_SOURCE_DIR "/") + desktop,
                            folder + QStringLiteral("/share/applications/") + desktop));
    }
    copyTree(QStringLiteral(DESKTOP_ICON_DIR), folder + QStringLiteral("/share/icons/hicolor"));
    for (const QString& program : present) {
        const QString path = folder + u'/' + program;
        // $0 is the path the script was started by. It is printed without a line break, so the
        // output can be compared with the path directly.
        writeFile(path, "#!/bin/sh\nprintf '%s' \"$0\"\n");
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
    }
}

} // namespace

// Checks the generated icons, then runs the real scripts with bash on a folder built by
// makeFolder(). Results are judged from outside: by exit code, by exact or partial output, and by
// snapshots of the data folder before and after. checkInstalled() reads the written entries back,
// decodes them as a desktop would and starts what they name.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconSizes_data();
    void iconSizes();
    void installMoveUninstall_data();
    void installMoveUninstall();
    void refusesWithoutPrograms_data();
    void refusesWithoutPrograms();
    void uninstallWithNothingInstalled();

private:
    // Set by initTestCase() and read by checkInstalled().
    QString validator;
    // Checks the two entries and their icons written for the programs in `folder`.
    void checkInstalled(const QString& dataHome, const QString& folder);
};

// QtTest runs this before the other tests, and a failure here stops them all, so they can rely on
// the validator being found.
void TestDesktop::initTestCase() {
    validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: run scripts/deps.sh");
}

// Two programs in seven sizes give 14 rows.
void TestDesktop::iconSizes_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("size");
    for (const QString& program : programs)
        for (const int size : themeSizes)
            QTest::addRow("%s %d", qPrintable(program), size) << program << size;
}

void TestDesktop::iconSizes() {
    QFETCH(QString, program);
    QFETCH(int, size);
    const QImage image(iconPath(QStringLiteral(DESKTOP_ICON_DIR), program, size));
    // A picture that cannot be loaded has size 0 by 0 and fails here. The check also has to
    // precede the loops, which read pixels up to `size` in both directions.
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // The picture stands on a transparent background and is not blank.
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Each comparison adds 0 or 1. Half-transparent edge pixels count in neither sum.
            opaque += qAlpha(image.pixel(x, y)) == 255;
            clear += qAlpha(image.pixel(x, y)) == 0;
        }
    QVERIFY2(clear > 0, "no transparent background");
    // At least a quarter of the picture must be fully opaque, for example 64 of the 256 pixels at
    // size 16. On failure the message shows the count found.
    QVERIFY2(opaque >= size * size / 4, qPrintable(QString::number(opaque)));
}

// Called after an install and again after a move, with the folder the entries should then point
// to.
void TestDesktop::checkInstalled(const QString& dataHome, const QString& folder) {
    for (const QString& program : programs) {
        const QString entry =
            dataHome + QStringLiteral("/applications/") + entryId(program) + ".desktop";
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(30000));
        // No output at all is allowed, so warnings and hints fail as well as errors. It is
        // compared before the exit code so that a failure shows the validator's own words.
        QCOMPARE(QString::fromUtf8(validate.readAll()), QString());
        QCOMPARE(validate.exitCode(), 0);

        // Apart from the program's path the entry is its template, line by line.
        const QString path = folder + u'/' + program;
        const QMap<QString, QString> keys = entryKeys(entry);
        QMap<QString, QString> expected =
            entryKeys(QStringLiteral(DESKTOP_SOURCE_DIR "/") + entryId(program) + ".desktop");
        // These two keys depend on the folder, so the expected map takes over the written values
        // and they are checked separately below. A key missing from the entry is still caught: it
        // is added here with an empty value and the maps then differ.
        expected[QStringLiteral("Exec")] = keys.value(QStringLiteral("Exec"));
        expected[QStringLiteral("TryExec")] = keys.value(QStringLiteral("TryExec"));
        QCOMPARE(keys, expected);
        QCOMPARE(keys.value(QStringLiteral("Name")), program);
        QVERIFY(!keys.value(QStringLiteral("Name[ru]")).isEmpty());

        // GLib looks for the program before it expands %%, so such a path goes through env.
        const QStringList launch =
            path.contains(u'%') ? QStringList{QStringLiteral("env"), path} : QStringList{path};
        const QStringList args = execArguments(keys.value(QStringLiteral("Exec")));
        QCOMPARE(args, launch);
        // TryExec holds a plain path: it has string escapes, but neither quotes nor doubled
        // percent signs.
        QCOMPARE(unescapeString(keys.value(QStringLiteral("TryExec"))), path);
        QProcess started;
        started.start(args.first(), args.mid(1));
        QVERIFY(started.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(started.readAllStandardOutput()), path);

        // The key holds a name, not a path; the desktop finds the picture through the icon theme,
        // in the files checked next.
        QCOMPARE(keys.value(QStringLiteral("Icon")), entryId(program));
        for (const int size : themeSizes) {
            const QString installed =
                iconPath(dataHome + QStringLiteral("/icons/hicolor"), program, size);
            QCOMPARE(readFile(installed),
                     readFile(iconPath(QStringLiteral(DESKTOP_ICON_DIR), program, size)));
        }
    }
}

// The last row puts quotes, a dollar sign, percent signs, backticks and backslashes into the
// folder name, with a backslash at its very end. The name it is moved to already contains %%,
// which must come back as two percent signs and not one.
void TestDesktop::installMoveUninstall_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("moved");
    QTest::newRow("plain") << "Tablivo"
                           << "Tablivo-2";
    QTest::newRow("space") << "Quiz games"
                           << "Quiz games 2";
    QTest::newRow("shell and field-code characters")
        << "Турнир \"Кубок\" $HOME 100% %f `x` 'q' \\n\\"
        << "moved \\$ %% \"";
}

void TestDesktop::installMoveUninstall() {
    QFETCH(QString, name);
    QFETCH(QString, moved);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dataHome = tmp.filePath(QStringLiteral("data"));
    const QString home = tmp.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/applications")));
    QVERIFY(QDir().mkpath(home));
    // An entry of some other program, which installing and removing must leave alone.
    writeFile(dataHome + QStringLiteral("/applications/other.desktop"), "not ours\n");
    // The state that uninstalling has to restore exactly, the folders included.
    const auto before = snapshot(dataHome);

    const QString folder = tmp.filePath(name);
    makeFolder(folder, programs);
    const QString install = folder + QStringLiteral("/install-menu.sh");
    Run r = runScript(install, dataHome, home);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("добавлены в меню")));
    QVERIFY(r.out.contains(QStringLiteral("are in the menu")));
    checkInstalled(dataHome, folder);
    const auto installed = snapshot(dataHome);

    // Installing a second time must change nothing: no duplicates and no altered contents.
    r = runScript(install, dataHome, home);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(snapshot(dataHome), installed);

    // After a move the script, here started through a link elsewhere, follows the folder.
    const QString movedFolder = tmp.filePath(moved);
    // The old path no longer exists after this, so an entry still pointing to it could not start
    // its program in checkInstalled().
    QVERIFY(QDir().rename(folder, movedFolder));
    const QString link = tmp.filePath(QStringLiteral("link to install.sh"));
    QVERIFY(QFile::link(movedFolder + QStringLiteral("/install-menu.sh"), link));
    r = runScript(link, dataHome, home);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    checkInstalled(dataHome, movedFolder);
    // Only the names are compared, because the entries now contain the new path. Equal names mean
    // that the old entries were overwritten and not joined by others.
    QCOMPARE(snapshot(dataHome).keys(), installed.keys());

    const auto folderBefore = snapshot(movedFolder);
    r = runScript(movedFolder + QStringLiteral("/uninstall-menu.sh"), dataHome, home);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("убраны из меню")));
    QVERIFY(r.out.contains(QStringLiteral("removed from the menu")));
    QCOMPARE(snapshot(dataHome), before);
    // Uninstalling touches the menu only; the portable folder keeps its programs, scripts and
    // icons.
    QCOMPARE(snapshot(movedFolder), folderBefore);
    // With XDG_DATA_HOME set, nothing may be written below the home folder.
    QCOMPARE(snapshot(home), Tree());
}

// With both programs absent the error names Tablivo only, so the script stops at the first one
// missing.
void TestDesktop::refusesWithoutPrograms_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("missing");
    QTest::newRow("no Tablivo") << QStringList{QStringLiteral("Plivex")} << "Tablivo";
    QTest::newRow("no Plivex") << QStringList{QStringLiteral("Tablivo")} << "Plivex";
    QTest::newRow("neither") << QStringList{} << "Tablivo";
}

void TestDesktop::refusesWithoutPrograms() {
    QFETCH(QStringList, present);
    QFETCH(QString, missing);
    QTemporaryDir tmp;
    const QString dataHome = tmp.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataHome));
    const QString folder = tmp.filePath(QStringLiteral("folder"));
    makeFolder(folder, present);
    const Run r = runScript(folder + QStringLiteral("/install-menu.sh"), dataHome,
                            tmp.filePath(QStringLiteral("home")));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    const QString path = folder + u'/' + missing;
    // The whole error text is compared, and both languages name the same program and path.
    // Standard output was checked above to be empty.
    QCOMPARE(r.err,
             QStringLiteral("Ошибка: рядом со сценарием нет программы %1 (%2).\n"
                            "Запустите install-menu.sh из папки, где лежат Tablivo и Plivex.\n"
                            "Error: the program %1 is not beside this script (%2).\n"
                            "Run install-menu.sh from the folder that holds Tablivo and Plivex.\n")
                 .arg(missing, path));
    // Nothing may have been written before the refusal, not even an empty folder.
    QCOMPARE(snapshot(dataHome), Tree());
}

void TestDesktop::uninstallWithNothingInstalled() {
    QTemporaryDir tmp;
    const QString dataHome = tmp.filePath(QStringLiteral("data"));
    // An empty theme folder that was there beforehand. The script must not tidy it away, as it did
    // not create it.
    QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/icons/hicolor/16x16/apps")));
    const auto before = snapshot(dataHome);
    // Runs the script straight from the source folder, so uninstalling works without programs or
    // templates laid out beside it.
    const Run r = runScript(QStringLiteral(DESKTOP_SOURCE_DIR "/uninstall-menu.sh"), dataHome,
                            tmp.filePath(QStringLiteral("home")));
    // Having nothing to remove is a success, not an error, and the message says so in both
    // languages.
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Tablivo и Plivex в меню нет, удалять нечего.\n"
                                   "Tablivo and Plivex are not in the menu: nothing to remove.\n"));
    QCOMPARE(snapshot(dataHome), before);
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "test_desktop.moc"
