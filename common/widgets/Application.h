// The application's message box, its error box, and the guard every event handler runs in.
#pragma once

#include <QString>
#include <exception>

class QApplication;

namespace Application {

// A modal box with `text`, the caption `caption`, one OK button and no icon. Its texts show as
// written, never as markup, as do the error box's.
void ShowMessage(const QString& text, const QString& caption);

// Ties the program's windows to its menu entry: the entry's id for the desktop shell, and the
// window icon from the sizes built in under ":/icons/<size>x<size>/apps/<id>.png" (one large
// picture alone would outgrow the single request in which X11 takes a window's icons). Call it
// before any window exists.
void SetDesktopIdentity(const QString& desktopId);

// The error box: `message` and a full stop, the program's title as caption, the critical icon.
void ShowError(const QString& message);

// Shows the error box for the exception in flight.
void ShowCurrentError();

// Runs a handler's body; an error it raises ends it and is shown in the error box, so no
// exception ever leaves an event handler.
template <class F> void Run(F&& body) noexcept {
    try {
        body();
    } catch (...) {
        ShowCurrentError();
    }
}

// Sets the program's title and loads Qt's own Russian texts for its dialogs and buttons.
void Start(QApplication& app, const QString& title);

// A modal question with Yes and No buttons, No the default (Yes where `yesByDefault`) and
// Escape; true for Yes.
bool Ask(const QString& text, const QString& caption, bool yesByDefault = false);

// A modal question with Yes, No and Cancel buttons, Yes the default, Escape for Cancel.
enum class Choice { Yes, No, Cancel };
Choice AskYesNoCancel(const QString& text, const QString& caption);

} // namespace Application
