// The viewer as the operator left it: the file dialogs in the folder of the last tournament
// file (the user's documents at first, never the program's folder), and the main window
// maximized if it was, after a crash too.
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "ViewerFixture.h"
#include "ViewerSettings.h"
#include "WindowPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList Settings{"[Main]", "ComAmount=1", "AmountQ=10"};

// A tournament of one team named `name`, as a file's bytes.
QByteArray OneTeamTour(const QString& name) {
    TourData tour;
    tour.Name = QStringLiteral("Кубок");
    tour.TeamCount = 1;
    tour.QuestionCount = 10;
    TourTeam t;
    t.Name = name;
    t.Number = QStringLiteral("1");
    t.Amount = t.AllAmount = t.Rating = QStringLiteral("0");
    t.Marks.assign(10, false);
    tour.Teams.push_back(t);
    return TourFormat::Write(tour);
}

} // namespace

class TestAsLeft : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() {
        WriteSettings({});
        QFile::remove(TFrmMain::RecoveryPath());
    }

    void dialogsStartInTheLastFolder_data();
    void dialogsStartInTheLastFolder();
    void maximizedAtStart_data();
    void maximizedAtStart();
    void maximizedComesBackAfterACrash();

private:
    QTemporaryDir home_;
    QString documents_;
};

void TestAsLeft::initTestCase() {
    QVERIFY(home_.isValid());
#ifndef Q_OS_WIN
    // The user's documents in a folder of the test's own; XDG_CONFIG_HOME keeps the real user's
    // folder names out.
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral(".config"))));
    QVERIFY(QDir(home_.path()).mkpath(QStringLiteral("Documents")));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
             home_.filePath(QStringLiteral("Documents")));
#endif
    documents_ =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath();
    QVERIFY(QFileInfo(documents_).isDir());
    QVERIFY(QDir(documents_) != QDir(ExeDir()));
}

void TestAsLeft::dialogsStartInTheLastFolder_data() {
    // Steps: "save A", "load B", "continue B" choose a file in folder A or B; "cancel B" goes to
    // B in the open dialog and cancels; "remove A" removes folder A.
    QTest::addColumn<QStringList>("steps");
    // The folder each dialog opened in.
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("save at first") << QStringList{"save A"} << QStringList{"Documents"};
    QTest::newRow("load at first") << QStringList{"load A"} << QStringList{"Documents"};
    QTest::newRow("load after a save")
        << QStringList{"save A", "load A", "continue A"} << QStringList{"Documents", "A", "A"};
    QTest::newRow("save after a load elsewhere")
        << QStringList{"save A", "load B", "save B"} << QStringList{"Documents", "A", "B"};
    QTest::newRow("save after continue")
        << QStringList{"load A", "continue B", "save B"} << QStringList{"Documents", "A", "B"};
    QTest::newRow("cancel keeps the folder")
        << QStringList{"save A", "cancel B", "save A"} << QStringList{"Documents", "A", "A"};
    QTest::newRow("folder gone") << QStringList{"save A", "remove A", "load B"}
                                 << QStringList{"Documents", "Documents"};
}

void TestAsLeft::dialogsStartInTheLastFolder() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, folders);
    QTemporaryDir dir;
    for (const QString& f : {QStringLiteral("A"), QStringLiteral("B")}) {
        QVERIFY(QDir(dir.path()).mkpath(f));
        TextFile::Replace(dir.filePath(f + QStringLiteral("/t.tour")), OneTeamTour(f));
    }
    const auto name = [&](const QString& path) {
        const QString p = QDir(path).absolutePath();
        if (p == documents_)
            return QStringLiteral("Documents");
        for (const QString& f : {QStringLiteral("A"), QStringLiteral("B")})
            if (p == QDir(dir.filePath(f)).absolutePath())
                return f;
        return p;
    };
    WriteSettings(Settings);
    auto w = NewMainWindow();
    SetCell(2, 1, QStringLiteral("Сова"));
    w->TableCovered(true); // nothing to ask about before a load
    QStringList seen;
    for (const QString& step : steps) {
        const QString command = step.section(u' ', 0, 0);
        const QString folder = dir.filePath(step.section(u' ', 1, 1));
        if (command == QLatin1String("remove")) {
            QVERIFY(QDir(folder).removeRecursively());
            // Windows lets a folder go only when no file dialog watches it any more.
            if (QFileInfo::exists(folder))
                QSKIP("the folder is still watched by a file dialog, so it cannot go yet");
            continue;
        }
        ModalHelper modals;
        modals.Then([&](QWidget* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            if (!dialog) {
                seen << d->windowTitle();
                static_cast<QDialog*>(d)->reject();
                return;
            }
            seen << name(dialog->directory().absolutePath());
            if (command == QLatin1String("cancel")) {
                dialog->setDirectory(folder);
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            // Saved as a new file, so that no question about replacing one comes.
            const QString file =
                folder + (command == QLatin1String("save") ? QStringLiteral("/saved.tour")
                                                           : QStringLiteral("/t.tour"));
            if (QWidget* focused = dialog->focusWidget())
                focused->clearFocus();
            dialog->selectFile(file);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
            static_cast<QDialog*>(dialog)->accept();
        });
        if (command == QLatin1String("save"))
            w->NSaveClick();
        else if (command == QLatin1String("continue"))
            w->NProdolzClick();
        else
            w->NLoadClick();
        QVERIFY2(!modals.seen.empty(), qPrintable(step));
        QCOMPARE(modals.seen.size(), 2u); // the dialog and the note after it
    }
    QCOMPARE(seen, folders);
}

void TestAsLeft::maximizedAtStart_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("no settings file") << QStringList{} << false;
    QTest::newRow("left maximized") << QStringList{"[Main]", "MainMaximized=1"} << true;
    QTest::newRow("left normal") << QStringList{"[Main]", "MainMaximized=0"} << false;
    QTest::newRow("no number") << QStringList{"[Main]", "MainMaximized=да"} << false;
}

void TestAsLeft::maximizedAtStart() {
    QFETCH(QStringList, lines);
    QFETCH(bool, maximized);
    WriteSettings(lines);
    auto w = NewMainWindow();
    w->ShowAsLeft();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (maximized) {
        QTRY_VERIFY(w->isMaximized());
    } else {
        const QRect available = w->screen()->availableGeometry();
        QTRY_COMPARE(w->frameGeometry(), FitFrame(TFrmMain::DesignedFrame, available));
        QVERIFY(!w->isMaximized());
    }
    // Starting as it was left writes nothing.
    QCoreApplication::processEvents();
    QCOMPARE(QFile::exists(SettingsPath()), !lines.isEmpty());
}

// Maximized, then gone without Exit, as after kill -9: at the next start the recovery file is
// offered and the window is maximized again. Restored, it takes its designed size, and the
// settings file says so, its other lines kept.
void TestAsLeft::maximizedComesBackAfterACrash() {
    WriteSettings(Settings);
    {
        auto w = NewMainWindow();
        w->ShowAsLeft();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(WindowSettings::Read().MainMaximized);
        // Minimized from maximized tells nothing new.
        w->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
        QTest::qWait(20);
        QVERIFY(WindowSettings::Read().MainMaximized);
        w->setWindowState(Qt::WindowMaximized);
        SetCell(2, 1, QStringLiteral("Сова"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(TFrmMain::RecoveryPath()).size() > 0, 3000);
    }
    auto w = NewMainWindow();
    ModalHelper modals;
    modals.ThenPress(QMessageBox::Yes);
    w->ShowAsLeft();
    w->OfferRecovery();
    QCOMPARE(modals.seen.size(), 2u); // the offer, and the read done
    QCOMPARE(Cell(2, 1), QStringLiteral("Сова"));
    QTRY_VERIFY(w->isMaximized());

    // Restored, it has the designed size it was given before it was maximized.
    w->showNormal();
    QTRY_COMPARE(w->frameGeometry().size(),
                 FitFrame(TFrmMain::DesignedFrame, w->screen()->availableGeometry()).size());
    QTRY_VERIFY(!WindowSettings::Read().MainMaximized);
    const ViewerSettings kept = ViewerSettings::Read();
    QCOMPARE(kept.ComAmount, 1);
    QCOMPARE(kept.AmountQ, 10);
}

QTEST_MAIN(TestAsLeft)
#include "test_asleft.moc"
