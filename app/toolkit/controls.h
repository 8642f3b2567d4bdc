// The controls Kavo's windows are built from, each a thin skin over a Qt widget that speaks in
// the program's terms: text in and out, key and mouse handlers that return true to swallow.
#pragma once

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPrinter;

namespace tk {

// What a paste or a drop may leave in a text field. Qt keeps a layout for every line of a field
// and lays a whole line out at once: a million empty lines take 2.4 s and 490 MiB to paste, one
// line of five million characters 2.6 s. These are the limits of every field that sets none:
// room for the calculator's 99 rows many times over, and at any of them a paste takes under
// 0.3 s and 90 MiB (bench/paste_bench.cpp). A window whose input is larger sets its own.
namespace PasteLimit {
constexpr qsizetype kCharacters = 5'000'000; // a line end counts as one
constexpr qsizetype kLines = 100'000;
constexpr qsizetype kLineCharacters = 100'000; // in any one line
// Cells between Tabs in any one line. Qt works out the width of each Tab of a line each time it
// draws the line, the caret's every blink included, against each of the field's Tab stops: a
// file of 3,300 cells a line held the window for good. The widest real printout, a spreadsheet's
// copy of 50 factors with the names and the columns set aside beside them (h2, u2, com,
// communalities), has some 56; no solution has more than twice that.
constexpr qsizetype kLineCells = 120;
} // namespace PasteLimit

struct PasteLimits {
    qsizetype characters = PasteLimit::kCharacters;
    qsizetype lines = PasteLimit::kLines;
    qsizetype lineCharacters = PasteLimit::kLineCharacters;
    qsizetype lineCells = PasteLimit::kLineCells;
};

class TextArea : public QPlainTextEdit {
public:
    // Receives the key's text: its characters, or the code of an editing or navigation key
    // (Backspace 8, Tab 9, Return 13, Escape 27, arrows 28-31, Home 1, End 4, Page Up 11,
    // Page Down 12, Delete 127, Ctrl+letter its control character), or "" for other keys.
    // Returning true keeps the key out of the field.
    std::function<bool(TextArea &, const QString &key)> KeyDown;
    // Receives the paths of local files dropped or pasted on the field (as file URLs), once the
    // drop or the paste is over, each as the bytes the system names the file by (which need not
    // be UTF-8); while it is set, such a drop puts nothing in the field itself (not the files'
    // names either).
    std::function<void(TextArea &, const QList<QByteArray> &paths)> FilesDropped;

    explicit TextArea(QWidget *parent);

    // The text with CR LF line ends, the form the computation reads and writes.
    QString Text() const;
    // Sets the text; where the field already holds the start of it, only the rest is appended,
    // as an edit that Undo takes back (a read-only field keeps no history). Otherwise the text
    // replaces the old one and the field's history with it.
    void SetText(const QString &text);
    // Empties the field as one edit, which the field's Undo takes back in an editable field.
    void Empty();
    // Puts the text in place of the whole content as one edit, which Undo takes back.
    void Replace(const QString &text);
    // Replace, as a paste over the whole content would do it: within the field's paste limits.
    // Returns "" when the text went in; otherwise why not ("the field would hold …"), the field
    // left as it was.
    QString ReplaceAsPaste(const QString &text);
    // Why the text, in place of the whole content, would leave the field beyond its paste
    // limits ("the field would hold …"), or "" when it would not.
    QString BeyondPasteLimits(const QString &text) const;
    void SetFocus();
    void SetLimit(int limit);
    int Limit() const { return mLimit; }
    void SetPasteLimits(const PasteLimits &limits) { mPasteLimits = limits; }
    const PasteLimits &CurrentPasteLimits() const { return mPasteLimits; }
    // Keeps a tab stop for each column of Tab-separated rows, a little beyond the column's
    // widest cell, whatever the text: each cell then begins at its column's stop.
    void SetTabColumns(bool on);

    void SetSelectionStart(int start);
    void SetSelectionLength(int length);
    void SetSelBold(bool bold);
    // Draws the selection as plain text until the user next moves the caret or selects.
    void HideSelectionUntilMoved();

    // The edit commands of the menu bar, and whether each can act now.
    bool CanUndo() const;
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanClear() const;
    void Clear() { textCursor().removeSelectedText(); }

    static QString KeyText(const QKeyEvent &event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    qsizetype HeldBesideSelection() const; // characters outside the selection
    // Why text put in over the characters from `from` to `to` would leave the field beyond a
    // paste limit, or "".
    QString BeyondPasteLimit(const QString &text, int from, int to) const;
    int Room() const; // characters that may still be inserted over the selection
    void FitTabStops();

    int mLimit = 0;
    PasteLimits mPasteLimits;
    bool mTabColumns = false;
};

class PushButton : public QPushButton {
public:
    std::function<void(PushButton &)> Action;
    explicit PushButton(QWidget *parent);
};

// A check box, off at start; Toggled follows every change of its state.
class CheckBox : public QCheckBox {
public:
    std::function<void(CheckBox &)> Toggled;
    explicit CheckBox(QWidget *parent);
};

// A pop-up menu of fixed choices, the first chosen at start; Changed follows every change of
// the choice. On Linux a screen reader announces it by its choice, so a label names it: give
// the label this menu as its buddy.
class PopupMenu : public QComboBox {
public:
    std::function<void(PopupMenu &)> Changed;
    explicit PopupMenu(QWidget *parent);
};

class Label : public QLabel {
public:
    explicit Label(QWidget *parent) : QLabel(parent) {}
};

// Shows a picture as its backdrop, drawn from its top-left corner.
class Canvas : public QWidget {
public:
    // Returning true swallows the press; otherwise it reaches the window.
    std::function<bool(Canvas &, int x, int y)> MouseDown;

    explicit Canvas(QWidget *parent);
    void SetBackdrop(const QPixmap *picture);
    const QPixmap *Backdrop() const { return mBackdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const QPixmap *mBackdrop = nullptr;
};

class Timer : public QTimer {
public:
    enum RunMode { Off = 0, Single = 1, Multiple = 2 };
    std::function<void(Timer &)> Action;

    Timer(QObject *owner, int period, RunMode mode);
};

namespace MessageDialog {
// Shows text in a modal box and returns once the user has dismissed it.
void Show(const QString &text);
} // namespace MessageDialog

// The system beep. BeepCount tells how often it has sounded, for the program's own checks.
void Beep();
int BeepCount();

// A program-wide picture from the program's resources, by file name. Loaded on first use and
// kept for the life of the program; while none could be loaded, each request tries again.
const QPixmap *Picture(const QString &fileName);

// The print dialog: yields a printer, or nothing when the user cancels.
namespace PrinterSetup {
std::unique_ptr<QPrinter> ShowPrinterDialog();
// Lets a check stand in for the user at the dialog (print to a file, or cancel).
void SetDialog(std::function<std::unique_ptr<QPrinter>()> dialog);
} // namespace PrinterSetup

// The platform's dialogs for choosing a file to open and a place to save one.
namespace FileDialog {
// The chosen file's path, or "" when the user cancels. filter is Qt's ("CSV (*.csv);;All (*)").
QString OpenFile(const QString &title, const QString &filter);
// The chosen files' paths, none when the user cancels; a check's stand-in (SetDialog) answers
// with the paths one a line.
QStringList OpenFiles(const QString &title, const QString &filter);
// Where to save: filters as "Name (*.ext)", the first the default, its extension added to a name
// typed without one; name the file proposed. The path chosen, or "" when the user cancels.
QString SaveFile(const QString &title, const QStringList &filters, const QString &name);
// Lets a check stand in for the user at the dialog: it answers with a path, or "" to cancel.
void SetDialog(std::function<QString(const QString &title)> dialog);
} // namespace FileDialog

namespace Clipboard {
// Puts a text of Kavo's (lines ended by CR LF) on the clipboard as plain text, its lines ended
// as the platform's own programs end them: LF on Linux and macOS, CR LF on Windows.
void SetText(const QString &text);
// The clipboard's plain text, its lines ended by CR LF; "" when it holds none.
QString Text();
} // namespace Clipboard

} // namespace tk
