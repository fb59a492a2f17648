// A step of an edit history that knows the memory it holds, so that a history stays within its
// bounds however its steps were made: typing in the grid, or a whole-table change of the
// document. Header-only: the history is Qt Gui's QUndoStack, which only its users link.
#pragma once

#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <vector>

class HistoryStep : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;
    virtual qint64 Bytes() const = 0;
    // The same step, already done, taking over what this one holds (which is dropped next):
    // laid in again when the oldest steps must go, without copying a table.
    virtual HistoryStep* Renewed() = 0;
};

namespace History {

// The history keeps the latest steps, as many as fit both bounds.
constexpr int MaxSteps = 100;
constexpr qint64 MaxBytes = 64 << 20;

// A history the bounds hold for: the stack itself drops its oldest step past MaxSteps, which
// costs nothing more per step.
inline QUndoStack* NewHistory(QObject* parent) {
    auto* stack = new QUndoStack(parent);
    stack->setUndoLimit(MaxSteps);
    return stack;
}

// Pushes `step` (done by the push unless the step says it is done already) onto a history from
// NewHistory; past the byte bound the oldest steps go. QUndoStack cannot drop them alone, so
// the rest are laid in again as they are: rare, since only whole tables weigh that much.
inline void Push(QUndoStack& stack, HistoryStep* step) {
    stack.push(step);
    // Every step in the history is done now: a push drops the undone ones.
    qint64 bytes = 0;
    int keep = 0;
    for (int i = stack.count() - 1; i >= 0; --i) {
        bytes += static_cast<const HistoryStep*>(stack.command(i))->Bytes();
        if (keep > 0 && (bytes > MaxBytes || keep >= MaxSteps))
            break;
        ++keep;
    }
    if (keep == stack.count())
        return;
    std::vector<HistoryStep*> kept;
    // The stack hands its steps out read-only; they are its own, and cleared right after.
    for (int i = stack.count() - keep; i < stack.count(); ++i)
        kept.push_back(
            static_cast<HistoryStep*>(const_cast<QUndoCommand*>(stack.command(i)))->Renewed());
    stack.clear();
    for (HistoryStep* s : kept)
        stack.push(s);
}

} // namespace History
