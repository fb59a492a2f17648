// The team records, and the cells views read and edit over them.
#include "TeamTable.h"

#include "Jury.h"
#include "Standings.h"

namespace {

// Mark returns references, so "X" and the empty text must be objects that outlive the call; a
// temporary would leave the reference dangling.
const QString& markX() {
    static const QString x = QStringLiteral("X");
    return x;
}

const QString& noText() {
    static const QString empty;
    return empty;
}

// Sums are whole numbers once counted; anything else ranks as 0.
qint64 sumNumber(const QString& text) {
    // Empty text, "3.5" and a number too large for qint64 all fail the conversion and give 0.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

// Marks have two forms. While texts_ is empty the bits alone decide, and a set bit reads as "X";
// once texts_ is filled it supplies the wording, and the bits still say whether the question was
// taken.
const QString& TeamRecord::Mark(int q) const {
    if (q < 0 || q >= MaxMarks)
        return noText();
    if (texts_.isEmpty())
        return Took(q) ? markX() : noText();
    return q < texts_.size() ? texts_[q] : noText();
}

void TeamRecord::SetMark(int q, const QString& text) {
    if (q < 0 || q >= MaxMarks)
        return;
    // "X" and nothing can be told by the bit alone, so no texts are stored for them. Typing "+" at
    // question 2 when 0 and 5 are taken fills texts_ with "X" at 0 and 5, then puts "+" at 2 and
    // sets its bit.
    if (texts_.isEmpty()) {
        if (text.isEmpty() || text == markX()) {
            SetTaken(q, !text.isEmpty());
            return;
        }
        // The first typed text: every mark becomes a text of its own.
        texts_.resize(MaxMarks);
        for (int i = 0; i < MaxMarks; ++i)
            if (Took(i))
                texts_[i] = markX();
    }
    texts_[q] = text;
    SetBit(q, !text.isEmpty());
}

void TeamRecord::SetTaken(int q, bool took) {
    if (q < 0 || q >= MaxMarks)
        return;
    // With texts in use, both forms must change together, or Mark and Took would disagree.
    if (!texts_.isEmpty())
        texts_[q] = took ? markX() : QString();
    SetBit(q, took);
}

void TeamRecord::SetTaken(const TourMarks& took) {
    // Typed wording goes first; otherwise Mark would go on showing the old texts over the new
    // bits.
    texts_.clear();
    took_ =
        TourMarks::FromWords(took.words(), std::min<std::size_t>(took.size(), MaxMarks)).words();
}

// Does no range check; callers have already tested q. The 1 is widened to quint64 because shifting
// a plain int that far would be undefined.
void TeamRecord::SetBit(int q, bool on) {
    const quint64 bit = quint64(1) << (q % 64);
    if (on)
        took_[std::size_t(q) / 64] |= bit;
    else
        took_[std::size_t(q) / 64] &= ~bit;
}

// Drops the disputes as well, which SetTaken leaves in place. The sums stay, so a caller starting
// a new tour sets them itself.
void TeamRecord::ClearMarks() {
    took_ = {};
    texts_.clear();
    disputes_.clear();
}

bool TeamRecord::TookAny() const {
    for (const quint64 w : took_)
        if (w != 0)
            return true;
    return false;
}

// Looks up without inserting, so Disputes() lists only questions that have one.
const QString& TeamRecord::Dispute(int q) const {
    const auto it = disputes_.constFind(q);
    return it == disputes_.constEnd() ? noText() : *it;
}

void TeamRecord::SetDispute(int q, const QString& text) {
    if (q < 0 || q >= MaxMarks)
        return;
    if (text.isEmpty())
        disputes_.remove(q);
    else
        disputes_.insert(q, text);
}

// This and the next two setters write the text and its number together, which keeps Sums() in
// agreement with the shown texts.
void TeamRecord::SetInTour(const QString& text) {
    inTour_ = text;
    sums_.InTour = sumNumber(text);
}

void TeamRecord::SetTotal(const QString& text) {
    total_ = text;
    sums_.Total = sumNumber(text);
}

void TeamRecord::SetRating(const QString& text) {
    rating_ = text;
    sums_.Rating = sumNumber(text);
}

TeamTable::TeamTable(QObject* parent) : StringGridModel(parent) {}

// Row 0, the header, also reads as the empty team. That record is static so the returned reference
// stays valid.
const TeamRecord& TeamTable::Team(int row) const {
    static const TeamRecord none;
    return row >= 1 && row <= Teams() ? teams_[std::size_t(row - 1)] : none;
}

// Turns counts into grid size: 10 teams and 12 questions make 3 + 12 + 3 = 18 columns and 11 rows,
// the extra row being the header. Reshape receives Resize as the callback that fits the storage.
void TeamTable::Shape(int teams, int questions) {
    questions = std::clamp(questions, 0, TeamRecord::MaxMarks);
    Reshape(FirstQuestionCol + questions + SumCols, std::max(teams, 0) + 1,
            [this](int cols, int rows) { Resize(cols, rows); });
}

// Works the question count back from the columns, as both Shape and Put come through here with a
// grid size.
void TeamTable::Resize(int cols, int rows) {
    const int questions = std::max(cols - FirstQuestionCol - SumCols, 0);
    // Questions cut off are really cleared, with their disputes, removals and rulings, so widening
    // the table later does not bring them back. This must run while questions_ still holds the old
    // count, which bounds the loops.
    if (questions < questions_) {
        for (TeamRecord& t : teams_)
            for (int q = questions; q < questions_; ++q) {
                t.SetMark(q, QString());
                t.SetDispute(q, QString());
            }
        for (int q = questions; q < questions_; ++q)
            SetRemoved(q, false);
        std::erase_if(rulings_, [&](const TourJury::Ruling& r) { return r.Question >= questions; });
    }
    if (questions != questions_)
        takes_.clear(); // they were for other questions
    questions_ = questions;
    head_.resize(std::size_t(cols));
    places_.resize(std::size_t(rows));
    teams_.resize(std::size_t(std::max(rows - 1, 0)));
}

// Expects a cell inside the grid. The header and place column are answered first because row - 1
// has no meaning for row 0. With 12 questions, columns 3 to 14 are marks, 15 the in-tour count, 16
// the total and 17 the rating.
const QString& TeamTable::Text(int col, int row) const {
    if (row == 0)
        return head_[std::size_t(col)];
    if (col == PlaceCol)
        return places_[std::size_t(row)];
    const TeamRecord& t = teams_[std::size_t(row - 1)];
    switch (col) {
    case NumberCol:
        return t.Number;
    case NameCol:
        return t.Name;
    default:
        break;
    }
    const int q = col - FirstQuestionCol;
    if (q < questions_)
        return t.Mark(q);
    switch (q - questions_) {
    case 0:
        return t.InTour();
    case 1:
        return t.Total();
    default:
        return t.Rating();
    }
}

// Returns whether the text changed. Its column choices must match those in Text, or an edit would
// land in a different field from the one shown.
bool TeamTable::Store(int col, int row, const QString& text) {
    if (Text(col, row) == text)
        return false;
    if (row == 0) {
        head_[std::size_t(col)] = text;
        return true;
    }
    if (col == PlaceCol) {
        places_[std::size_t(row)] = text;
        return true;
    }
    TeamRecord& t = teams_[std::size_t(row - 1)];
    const int q = col - FirstQuestionCol;
    if (col == NumberCol)
        t.Number = text;
    else if (col == NameCol)
        t.Name = text;
    else if (q < questions_)
        t.SetMark(q, text);
    else if (q == questions_)
        t.SetInTour(text);
    else if (q == questions_ + 1)
        t.SetTotal(text);
    else
        t.SetRating(text);
    return true;
}

void TeamTable::ArrangeTeams(const std::vector<int>& order) {
    // A re-ordering of whole records, checked first: anything but a permutation of the rows
    // it names would lose a team.
    const auto n = order.size();
    // A shorter order is accepted: it rearranges rows 1 to n among themselves and leaves the rest
    // where they are.
    if (n > teams_.size())
        return;
    std::vector<bool> seen(n, false);
    for (const int from : order) {
        const auto i = static_cast<std::size_t>(from - 1);
        // The range tests come before seen[i], which would otherwise be read out of bounds for a
        // bad row number.
        if (from < 1 || i >= n || seen[i])
            return;
        seen[i] = true;
    }
    // The inverse of order, indexed by old row, with -1 where no move is given. Order {3, 1, 2}
    // makes newRow[3] = 1, newRow[1] = 2 and newRow[2] = 3.
    std::vector<int> newRow(std::size_t(RowCount()), -1);
    for (std::size_t i = 0; i < n; ++i)
        newRow[std::size_t(order[i])] = static_cast<int>(i) + 1;
    MoveRows(newRow, NumberCol, ColCount() - 1, [&] {
        // Records pass through a second vector, since moving them directly within teams_ would
        // overwrite teams not yet moved.
        std::vector<TeamRecord> moved;
        moved.reserve(n);
        for (const int from : order)
            moved.push_back(std::move(teams_[std::size_t(from - 1)]));
        std::move(moved.begin(), moved.end(), teams_.begin());
    });
}

void TeamTable::SetTakes(std::vector<int> takes, int teams) {
    if (takes == takes_ && teams == takesOf_)
        return;
    takes_ = std::move(takes);
    takesOf_ = teams;
    HeaderTipsChanged();
}

QString TeamTable::HeaderTip(int col) const {
    QString tip = StringGridModel::HeaderTip(col);
    // For the fixed columns this wraps to a huge value, so both uses below test col first.
    const auto q = static_cast<std::size_t>(col - FirstQuestionCol);
    if (col >= FirstQuestionCol && int(q) < questions_ && Removed(int(q)))
        return JuryTexts::RemovedTip();
    // A tip set on the header wins over the takes text, and the removed tip above wins over both.
    if (tip.isEmpty() && col >= FirstQuestionCol && q < takes_.size() && int(q) < questions_)
        tip = TakesText(takes_[q], takesOf_);
    return tip;
}

QString TeamTable::CellTip(int col, int row) const {
    const int q = col - FirstQuestionCol;
    if (row < 1 || row > Teams() || q < 0 || q >= questions_)
        return {};
    const QString& text = teams_[std::size_t(row - 1)].Dispute(q);
    return text.isEmpty() ? QString() : JuryTexts::DisputeTip(text);
}

StringGridModel::CellLook TeamTable::Look(int col, int row) const {
    const int q = col - FirstQuestionCol;
    if (q < 0 || q >= questions_ || row < 0 || row > Teams())
        return CellLook::Plain;
    if (row == 0)
        return Removed(q) ? CellLook::Struck : CellLook::Plain;
    return teams_[std::size_t(row - 1)].Dispute(q).isEmpty() ? CellLook::Plain : CellLook::Marked;
}

void TeamTable::SetRemoved(int q, bool removed) {
    if (q < 0 || q >= TeamRecord::MaxMarks || Removed(q) == removed)
        return;
    // A toggle is enough, because the check above has established that the bit differs from the
    // wanted state.
    removed_[std::size_t(q) / 64] ^= quint64(1) << (q % 64);
    // A question beyond the current count has no header on view, so only its bit changes.
    if (q < questions_) {
        Changed(FirstQuestionCol + q, 0);
        HeaderTipsChanged();
    }
}

bool TeamTable::AnyRemoved() const {
    for (const quint64 w : removed_)
        if (w != 0)
            return true;
    return false;
}

// The pointer leads into rulings_ and may dangle once rulings are added, erased or replaced; use
// it at once.
const TourJury::Ruling* TeamTable::Ruling(int q, const QString& key) const {
    for (const TourJury::Ruling& r : rulings_)
        if (r.Question == q && r.Key == key)
            return &r;
    return nullptr;
}

void TeamTable::SetRuling(const TourJury::Ruling& ruling) {
    // Replacing a match in place keeps one ruling for each question and key, which lets Ruling
    // stop at the first hit.
    for (TourJury::Ruling& r : rulings_)
        if (r.Question == ruling.Question && r.Key == ruling.Key) {
            r = ruling;
            return;
        }
    rulings_.push_back(ruling);
}

void TeamTable::SetDispute(int row, int q, const QString& text) {
    if (row < 1 || row > Teams() || q < 0 || q >= questions_)
        return;
    TeamRecord& t = teams_[std::size_t(row - 1)];
    if (t.Dispute(q) == text)
        return;
    // The record itself tells no one of the change, so edits to a visible cell go through this
    // method, which reports the cell.
    t.SetDispute(q, text);
    Changed(FirstQuestionCol + q, row);
}

void TeamTable::SetJury(const TeamRecord::MarkBits& removed,
                        std::vector<TourJury::Ruling> rulings) {
    removed_ = removed;
    rulings_ = std::move(rulings);
    HeaderTipsChanged();
}

TeamTable::Contents TeamTable::Take() const {
    // The values are matched to Contents by position, so this list must follow the order of its
    // fields.
    return {ColCount(),       RowCount(), head_,    places_,  teams_,
            HeaderToolTips(), takes_,     takesOf_, removed_, rulings_};
}

void TeamTable::Put(const Contents& contents) {
    BeginUpdate();
    // Sizes come first: Resize may clear marks and takes, and everything assigned afterwards
    // replaces what it left. Setting the takes before this could lose them when the question count
    // differs.
    Reshape(contents.Cols, contents.Rows, [this](int cols, int rows) { Resize(cols, rows); });
    head_ = contents.Head;
    places_ = contents.Places;
    teams_ = contents.Teams;
    removed_ = contents.Removed;
    rulings_ = contents.Rulings;
    if (RowCount() > 0)
        RowsRewritten(0, RowCount() - 1);
    SetHeaderToolTips(contents.Tips);
    SetTakes(contents.Takes, contents.TakesOf);
    EndUpdate();
}
