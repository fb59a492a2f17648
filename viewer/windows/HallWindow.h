// The hall screen: the standings for the audience, in large text, paging through long lists.
#pragma once

#include "Standings.h"

#include <QHash>
#include <QWidget>
#include <array>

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
    QTableView* SGdHall;
    QLabel* LblTakes;
    QTableView* SGdTakes;
    QLabel* LblPage;
    QLabel* LblPace;
    QTimer* TPage;
    QTimer* TPace;
    QAction* ActFullScreen;
    QAction* ActLeaveFullScreen;
    QAction* ActPause;
    QAction* ActLonger;
    QAction* ActShorter;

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
    int PageInterval() const;
    void SetPageInterval(int ms);
    bool Paging() const { return !paused_; }
    quint64 StandingsSerial() const { return serial_; }

    static constexpr int DefaultInterval = 8000;
    static constexpr int MinInterval = 2000;
    static constexpr int MaxInterval = 60000;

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fit();
    void EnterFullScreen(QScreen* target);
    void LeaveFullScreen();
    void ShowPage(int page);
    void ShowStripPage(int page);
    void PlaceTable();
    void RunTimer();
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
};

extern TFrmHall* FrmHall;
