// The viewer's main window and its results table.
#pragma once

#include "ProKernel.h"
#include "SettingsWindow.h"
#include "ViewerSettings.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class QAction;
class GridEditing;
class ScoreSheet;
class StringGridModel;
class TGauge;
class TImage;
class TStringGrid;
class Tournament;
struct Standings;
namespace TourFormat {
enum class NameUse;
}
namespace Results {
struct Document;
}

class TFrmMain : public QMainWindow, public SettingsOwner {
    Q_OBJECT
    Q_PROPERTY(bool AlphaBlend READ AlphaBlend WRITE SetAlphaBlend)
    Q_PROPERTY(int AlphaBlendValue READ AlphaBlendValue WRITE SetAlphaBlendValue)
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The window's outer frame, and the grid within the client area, as designed.
    static constexpr QRect DesignedFrame{-4, -4, 1032, 776};
    static constexpr QRect DesignedGrid{8, 88, 1001, 633};

    // Controls, named as designed.
    TImage* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* LblPosle;
    // What the last count took: its answers, and how many of them are "0" or "-".
    QLabel* LblCount;
    TStringGrid* SGd;
    QGroupBox* GBxTimer;
    QToolButton* SpBTimer;
    TGauge* G;
    QTimer* TSec;
    QFileDialog* SaveDlg;
    QFileDialog* OpenDlg;
    QMenuBar* MM;
    QMenu* NFile;
    QAction* NSave;
    QAction* NLoad;
    QAction* NProdolz;
    QAction* NRestore;
    QAction* NPrint;
    QAction* NExit;
    QAction* NTunings;
    QMenu* NView;
    QAction* NHall;
    QAction* NHallFreeze;
    // The final results: the menu "Итоги" (ResultsWindow.cpp), its save dialog.
    QMenu* NResultsMenu;
    QAction* NShootout;
    QAction* NResults;
    QAction* NPrintResults;
    QFileDialog* SaveResultsDg;
    // The jury: disputed answers, the jury window, removed questions.
    QMenu* NJuryMenu;
    QAction* NDispute;
    QAction* NJury;
    QAction* NRemoveQuestion;
    QAction* NReturnQuestion;
    class TFrmJury* FrmJury = nullptr;
    QAction* NWebShare = nullptr; // the standings on the players' phones
    QMenu* NHelp;
    QAction* NAbout;
    // Keys of the table and the window's shortcuts (F9 computes, F5 runs the answer timer).
    GridEditing* SGdEditing;
    QAction* ActCompute;
    QAction* ActTimer;
    // Finding a team (Ctrl+F or Ctrl+G): a box over the table's heading.
    QAction* ActFind;
    QFrame* PnlFind;
    QLineEdit* EdtFind;
    // Writes the recovery file a moment after the table changed.
    QTimer* TRecovery;

    // The tournament the window shows: headings (shown by Label1 to Label3), counts, the
    // cells that SGd shows, scoring.
    Tournament& Document() const;
    // The document's cells, which the grid shows, by column and row.
    StringGridModel& Cells() const;
    // The table's geometry and scoring arrays.
    TProKernel& Kernel();
    const TProKernel& Kernel() const;
    // The table's scoring and layout over those cells and the kernel.
    ScoreSheet& Sheet() const;
    // The settings as last read or saved; their counts, first question number and headings
    // have been the table's since, which SettingsInForce() gives.
    const ViewerSettings& Settings() const { return settings_; }

    // For the settings window, which edits a copy of the values in force and hands it back.
    ViewerSettings SettingsInForce() const override;
    bool TakeSettings(const ViewerSettings& chosen) override;
    void SettingsWindowLeft() override;
    // Puts settings in force as they are, writing nothing: headings, counts (the table is laid
    // out for them by SetUpTable), first question number, orderings, colour.
    void UseSettings(const ViewerSettings& settings);

    // Start-up and results table.
    void InitMainWindow();
    void ReadViewerSettings();
    void SetUpTable();
    void ClearTeamRows();
    // True when a team row holds any text but the "0" of an empty layout, or a total is carried.
    bool TableHoldsAnything() const;

    // Scoring and ranking.
    bool TableComplete() const;
    void ComputeQuestionWeights();
    void ComputeTeamSums();
    void RankTeams(bool sortedOnPoints);

    // Tournament files.
    void EmptyTextFile(const QString& path);
    void WriteTournamentFile(const QString& path);
    bool LoadTournamentFile(const QString& path);
    bool ContinueTournamentFile(const QString& path);
    void AutoSaveTournament();
    // Refuses, with the list of rows in a message, names the file cannot hold for `use`.
    bool TeamNamesFitFile(TourFormat::NameUse use);
    // The Save command's steps; true when the file was written.
    bool SaveTable();
    // Runs `dialog` in the folder of the tournament file last chosen in it or the other file
    // dialog, at first the user's documents; true when a file was chosen.
    bool ChooseTourFile(QFileDialog* dialog);

    // Unsaved work: the table changed (typing, paste, clearing, a count) since it was last
    // saved or read from a tournament file, and holds anything.
    bool TableChanged() const;
    // The table is in a file now (a count's autosave, a save, a read): nothing needs
    // recovering; when `saved`, nothing needs asking before it is dropped either.
    void TableCovered(bool saved);
    // The file last saved or loaded, which Save replaces without asking; empty for none.
    void SetLastFile(const QString& path);
    bool IsLastFile(const QString& path) const;
    // Before a command replaces or drops a changed table: asks whether to save it. True to go
    // on (saved, or not wanted); false when the operator cancelled or the save did not happen.
    bool UnsavedChangesAnswered();
    // The recovery file beside the executable: the table between counts, for a crash.
    static QString RecoveryPath();
    // At start: offers the table a recovery file holds.
    void OfferRecovery();
    // At start: shows the window as it was left, maximized if it was; whether it is maximized
    // is kept in the settings file as that changes, so that a crash does not lose it.
    void ShowAsLeft();
    // A later copy started from this folder: the window the operator works in comes forward.
    void ComeForward();
    // Moves the current cell to the next team whose number is `text`, else whose name holds
    // it, in the current column; false when no team matches.
    bool FindTeam(const QString& text);

    // The hall screen: the table as it stood at the last count, Load, Continue or Restore.
    // `withTakes` is false where the tour has no marks yet to count (Continue).
    void PublishStandings(bool withTakes);
    const Standings& PublishedStandings() const;

    // The answer timer's caption for n seconds.
    static QString SecondsCaption(quint8 n);

    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(int value);

public slots:
    void FormCreate();
    void Image1Click();
    void NSaveClick();
    void NLoadClick();
    void NProdolzClick();
    void NRestoreClick();
    void NExitClick();
    void NPrintClick();
    void NTuningsClick();
    void NAboutClick();
    void NHallClick();
    void NHallFreezeClick();
    void NShootoutClick();
    void NResultsClick();
    void NPrintResultsClick();
    void NDisputeClick();
    void NJuryClick();
    void NRemoveQuestionClick();
    void NReturnQuestionClick();
    void NWebShareClick();
    // Where "Итоги на телефоны" listens: every address (the hall's network); the tests give
    // the loopback.
    void SetWebShareAddress(const QHostAddress& address) { webListen_ = address; }
    void SpBTimerClick();
    void TSecTimer();
    void ActFindClick();
    void EdtFindReturnPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitGridToWindow();
    void ShowFormColor();
    void CreateControls();
    void CreateMenu();
    void CreateShortcuts();
    void CreateViewMenu();
    void CreateResultsMenu();
    // The results as the hall has them; ResultsToShow says so when there are none yet.
    Results::Document ResultsDocument() const;
    bool ResultsToShow();
    void CreateJuryMenu();
    void ApplyColumnWidths();
    // The number column as wide as its widest number, the names giving it the room.
    void FitNumberColumn();
    void ColumnDragged(int col, int width);
    void ShowCountLine();
    // The views of the document follow it: headings into the labels, the grid's font and
    // columns to a new layout.
    void ShowHeadings();
    void FitGridToLayout();
    void CreateFindBox();
    void PlaceColumnPressed(int row);
    void CloseFindBox();
    void CreateRecovery();
    void ShowPublished();
    void CreateWebShare();
    void PublishToWeb();
    void StopWebShare();
    void ShowWebShare();

    ViewerSettings settings_;
    std::unique_ptr<Tournament> doc_;
    QString tourFolder_; // where the last tournament file was chosen; empty for none yet
    // Widths the operator dragged, by column, for the table of `draggedQuestions_` questions;
    // a table of another count starts from the designed widths again.
    std::map<int, int> dragged_;
    int draggedQuestions_ = -1;
    bool alphaBlend_ = true;
    // The standings' server while the phones have been shared once, the status line's label
    // and the timer that keeps its count of phones current; when the standings were published.
    class WebServer* web_ = nullptr;
    QLabel* LblWebShare = nullptr;
    QTimer* TWebPeers = nullptr;
    QDateTime publishedAt_;
    QHostAddress webListen_{QHostAddress::Any};
    int alphaBlendValue_ = 0;
};

extern TFrmMain* FrmMain;

class CopyGuard;
// At start: true when this is the folder's only running copy. Otherwise says so, calls the
// running copy forward and returns false: this copy then ends without touching the folder's
// autosave, recovery and settings files.
bool FirstCopyInFolder(CopyGuard& guard);
