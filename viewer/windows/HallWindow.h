// The hall screen: the standings for the audience, in large text, paging through long lists.
#pragma once

#include "Standings.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <vector>

class QAction;
class QLabel;
class QScreen;
class QTableView;
class QTimer;
class HallModel;
class TakesModel;

class TFrmHall : public QWidget {
    Q_OBJECT
    // The page shown (from 1), of how many, and how many team rows a full page holds.
    Q_PROPERTY(int Page READ Page)
    Q_PROPERTY(int PageCount READ PageCount)
    Q_PROPERTY(int RowsPerPage READ RowsPerPage)
    Q_PROPERTY(int RowHeight READ RowHeight)
    // The least row height as a part of the screen's height (Ctrl+plus and Ctrl+minus).
    Q_PROPERTY(int RowsPerScreen READ RowsPerScreen)
    // Milliseconds between pages, and whether the pages turn (Space pauses them).
    Q_PROPERTY(int PageInterval READ PageInterval WRITE SetPageInterval)
    Q_PROPERTY(bool Paging READ Paging)
    Q_PROPERTY(quint64 StandingsSerial READ StandingsSerial)
public:
    explicit TFrmHall(QWidget* parent = nullptr);
    ~TFrmHall() override;

    // Controls.
    QLabel* Label1;
    QLabel* Label2;
    // "Итоги предварительные: ..." while the jury has disputes to rule on.
    QLabel* LblPreliminary;
    QTableView* SGdHall;
    QLabel* LblTakes;
    QTableView* SGdTakes;
    QLabel* LblPage;
    QLabel* LblPace;
    QLabel* LblPause; // the pause mark beside the page number while the pages stand
    // While the standings go to the players' phones: the address's QR code and its text, in a
    // strip at the right that the table leaves free.
    QLabel* LblWebQr = nullptr;
    QLabel* LblWebAddress = nullptr;
    QTimer* TPage;
    QTimer* TPace;
    QAction* ActFullScreen;
    QAction* ActLeaveFullScreen;
    QAction* ActPause;
    QAction* ActLonger;
    QAction* ActShorter;
    QAction* ActLarger;
    QAction* ActSmaller;

    // Shows the address of the phones' standings page beside the table; empty hides it.
    void ShowWebAddress(const QString& url);
    // Shows `standings` from its first page.
    void ShowStandings(const Standings& standings);
    // Full screen on a screen other than the main window's when there is one, else a window.
    void Open();
    // The window colour follows the settings' FormColor, which the main window hands on.
    void FollowFormColor(qint32 color);

    int Page() const { return page_ + 1; }
    int PageCount() const { return pageCount_; }
    int RowsPerPage() const { return rowsPerPage_; }
    int RowHeight() const { return rowHeight_; }
    int RowsPerScreen() const { return rowsPerScreen_; }
    int PageInterval() const;
    void SetPageInterval(int ms);
    bool Paging() const { return !paused_; }
    quint64 StandingsSerial() const { return serial_; }

    static constexpr int DefaultInterval = 8000;
    static constexpr int MinInterval = 2000;
    static constexpr int MaxInterval = 60000;
    // Rows per screen height that Ctrl+plus and Ctrl+minus step through, largest rows last.
    static constexpr std::array<int, 7> RowSteps{30, 26, 22, 19, 16, 14, 12};

    // Where the hall opens as a window on the main window's screen: the largest free part of
    // `available` beside `mainFrame`, else, where none is large enough, the screen's bottom right
    // corner at the least size worth showing. Frames, title bars included.
    static QRect BesideMain(const QRect& available, const QRect& mainFrame);
    static constexpr QSize LeastWindow{240, 180};

signals:
    // The operator closed the window itself.
    void Closed();

public slots:
    void TPageTimer();
    void TPaceTimer();
    void FormDblClick();
    void ActFullScreenExecute();
    void ActLeaveFullScreenExecute();
    void ActPauseExecute();
    void ActLongerExecute();
    void ActShorterExecute();
    void ActLargerExecute();
    void ActSmallerExecute();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    int FitWebAddress();
    void EnterFullScreen(QScreen* target);
    void LeaveFullScreen();
    void ShowPage(int page);
    void ShowStripPage(int page);
    void PlaceTable();
    void RunTimer();
    void ShowPauseMark();
    void SetRowsPerScreen(int rows);
    void ForwardFromMain(QAction* action, const char* name);
    void SayPace(const QString& text);
    QAction* AddAction(const char* name, const QString& caption, const QList<QKeySequence>& keys,
                       void (TFrmHall::*slot)());

    HallModel* hall_;
    TakesModel* takes_;
    quint64 serial_ = 0;
    int page_ = 0;
    int pageCount_ = 1;
    int rowsPerPage_ = 0;
    int rowHeight_ = 0;
    int rowsPerScreen_ = RowSteps.front();
    // The first row of each page: a page ends before a group of teams sharing a place that it
    // cannot hold whole.
    std::vector<int> pageStarts_{0};
    QRect tableArea_;
    // The strip shows this many questions at a time, a part after another as the pages turn.
    int stripPage_ = 0;
    int stripPageCount_ = 1;
    int stripColumns_ = 0;
    int stripCell_ = 1;
    QRect stripArea_;
    // Widths of the texts at a reference size: the widest of each column, and every text met.
    std::array<qreal, 6> widest_{};
    qreal widestTake_ = 1;
    QHash<QString, qreal> measured_;
    bool paused_ = false;
    bool placed_ = false;
    QRect normal_; // the window's place when not full screen
    // The hall's keys on the main window, live while the hall is shown.
    QString webAddress_;
    QList<QAction*> forwarded_;
};

extern TFrmHall* FrmHall;
