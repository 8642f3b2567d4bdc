// Kavo's controls over Qt widgets; see controls.h.
#include "app/toolkit/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <map>

namespace tk {

namespace {

// Whether Qt begins a new block (a line of the field) at this character when text is inserted:
// CR and LF, and also the paragraph separator U+2029 and the two frame marks.
bool StartsNewBlock(QChar ch) {
    return ch == QChar('\r') || ch == QChar('\n') || ch == QChar::ParagraphSeparator ||
           ch == QChar(0xFDD0) || ch == QChar(0xFDD1);
}

// Line ends as a QTextDocument keeps them: one '\n' per break, whatever the source used.
QString DocumentLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// The first count UTF-16 units of text, one fewer where the cut would split a character made of
// a surrogate pair: a limited field keeps whole characters.
QString LeftWhole(const QString &text, qsizetype count) {
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

// Beyond this many characters in one line, a field breaks its lines anywhere. Qt's default wrap
// looks for a word boundary in the rest of the line for every screen line it breaks, which
// grows with the square of the line's length: a pasted line of 10 MB would hold the window for
// hours. Loadings and the echo never come near it.
constexpr qsizetype kLongLine = 10000;

qsizetype LongestLine(const QString &text) {
    qsizetype longest = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(QChar('\n'), start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

// Lets text arrive at the cursor without the square-law layout: switches to breaking anywhere
// when the line it lands in may exceed kLongLine. Stays so until the whole text is set again.
void WrapForIncoming(QPlainTextEdit &field, const QTextCursor &at, const QString &incoming) {
    if (field.wordWrapMode() != QTextOption::WrapAnywhere &&
        at.block().length() + LongestLine(incoming) > kLongLine)
        field.setWordWrapMode(QTextOption::WrapAnywhere);
}

} // namespace

TextArea::TextArea(QWidget *parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The selection shows only while the field has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Text));
    setPalette(p);
    // Any change to the content, typed, pasted, undone or set, may move the columns.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (mTabColumns)
            FitTabStops();
    });
    // A field without a scroll bar keeps its first line in view: a line end typed or pasted
    // into a one-line field must not scroll what it holds out of sight. Qt moves the view
    // without a word from its scroll bar, but it asks for the repaint of each move.
    connect(this, &QPlainTextEdit::updateRequest, this, [this] {
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            verticalScrollBar()->value() != 0)
            verticalScrollBar()->setValue(0);
    });
}

bool TextArea::event(QEvent *event) {
    if (event->type() != QEvent::Paint)
        return QPlainTextEdit::event(event);
    // The border, drawn here instead of by the style: the style strokes a line, which at a
    // fractional screen scale lands partly under the text's own area and is painted over. Bands
    // filled to the edge of that area meet it exactly at every scale.
    QPainter painter(this);
    const QColor border = palette().color(QPalette::Window).darker(140).lighter(108);
    const int w = frameWidth();
    const QRect all = rect();
    painter.fillRect(QRect(0, 0, all.width(), w), border);
    painter.fillRect(QRect(0, all.height() - w, all.width(), w), border);
    painter.fillRect(QRect(0, w, w, all.height() - 2 * w), border);
    painter.fillRect(QRect(all.width() - w, w, w, all.height() - 2 * w), border);
    return true;
}

// Read from the document each time: nothing kept beside it can disagree with it, and a read of
// a 100,000-line column takes a few milliseconds.
QString TextArea::Text() const {
    const QString plain = toPlainText();
    QString text(plain.size() + plain.count(QChar('\n')), Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar ch : plain) {
        if (ch == QChar('\n'))
            *out++ = QChar('\r');
        *out++ = ch;
    }
    return text;
}

void TextArea::SetText(const QString &text) {
    const QString wanted = mLimit > 0 ? LeftWhole(text, mLimit) : text;
    const QString current = Text();
    if (wanted == current)
        return;
    if (!current.isEmpty() && wanted.startsWith(current)) {
        // A calculation adds its echo below the text it read: append that, keep the rest.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        const QString added = DocumentLineEnds(wanted.mid(current.size()));
        WrapForIncoming(*this, end, added);
        end.insertText(added);
        return;
    }
    const QString whole = DocumentLineEnds(wanted);
    const bool longLines = LongestLine(whole) > kLongLine;
    if (longLines)
        setWordWrapMode(QTextOption::WrapAnywhere);
    setPlainText(whole);
    if (!longLines && wordWrapMode() == QTextOption::WrapAnywhere)
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // back to Qt's default
}

void TextArea::Empty() {
    if (document()->isEmpty())
        return; // nothing to take back
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
}

void TextArea::Replace(const QString &text) {
    const QString wanted = DocumentLineEnds(mLimit > 0 ? LeftWhole(text, mLimit) : text);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    WrapForIncoming(*this, all, wanted);
    all.insertText(wanted);
}

QString TextArea::BeyondPasteLimits(const QString &text) const {
    return BeyondPasteLimit(text, 0, document()->characterCount() - 1);
}

QString TextArea::ReplaceAsPaste(const QString &text) {
    QString beyond = BeyondPasteLimits(text);
    if (beyond.isEmpty())
        Replace(text);
    return beyond;
}

void TextArea::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void TextArea::SetLimit(int limit) {
    mLimit = limit;
}

void TextArea::SetTabColumns(bool on) {
    mTabColumns = on;
    if (on)
        FitTabStops();
}

void TextArea::FitTabStops() {
    // Each column's cell with the most characters is its widest in the fixed-pitch type of the
    // fields that keep columns; only it is measured.
    QStringList widest; // of each column that a Tab ends
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        qsizetype start = 0;
        qsizetype column = 0;
        // Qt measures each Tab it draws against every stop, so the stops are never more than a
        // line's cells may be; Tabs beyond them, which no paste brings, take Qt's own distance.
        for (qsizetype tab = line.indexOf(QChar('\t')); tab >= 0 && column < mPasteLimits.lineCells;
             tab = line.indexOf(QChar('\t'), start), ++column) {
            if (column == widest.size())
                widest.append(QString());
            if (tab - start > widest[column].size())
                widest[column] = line.mid(start, tab - start);
            start = tab + 1;
        }
    }
    // A column's stop lies two spaces beyond its widest cell.
    const QFontMetricsF metrics(font());
    QList<QTextOption::Tab> stops;
    qreal at = 0;
    for (const QString &cell : widest) {
        at += metrics.horizontalAdvance(cell + QStringLiteral("  "));
        stops.append(QTextOption::Tab(at, QTextOption::LeftTab));
    }
    QTextOption option = document()->defaultTextOption();
    if (option.tabs() == stops)
        return; // unchanged: no new layout
    option.setTabs(stops);
    document()->setDefaultTextOption(option);
}

void TextArea::SetSelectionStart(int start) {
    QTextCursor c = textCursor();
    c.setPosition(start);
    setTextCursor(c);
}

void TextArea::SetSelectionLength(int length) {
    QTextCursor c = textCursor();
    c.setPosition(c.anchor());
    c.setPosition(c.anchor() + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextArea::SetSelBold(bool bold) {
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    textCursor().mergeCharFormat(f);
}

void TextArea::HideSelectionUntilMoved() {
    const QPalette shown = palette();
    QPalette hidden = shown;
    hidden.setColor(QPalette::Active, QPalette::Highlight, Qt::transparent);
    hidden.setColor(QPalette::Active, QPalette::HighlightedText,
                    shown.color(QPalette::Active, QPalette::Text));
    setPalette(hidden);
    auto *once = new QObject(this); // the connections end with it
    const auto show = [this, shown, once] {
        setPalette(shown);
        once->deleteLater();
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, once, show);
    connect(this, &QPlainTextEdit::selectionChanged, once, show);
}

// A read-only field keeps no history (see ApplyTextArea), and a new window starts with none.
bool TextArea::CanUndo() const {
    return document()->isUndoAvailable();
}
bool TextArea::CanCut() const {
    return !isReadOnly() && textCursor().hasSelection();
}
bool TextArea::CanCopy() const {
    return textCursor().hasSelection();
}
bool TextArea::CanPaste() const {
    return !isReadOnly() && canPaste();
}
bool TextArea::CanClear() const {
    return CanCut();
}

QString TextArea::KeyText(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        break;
    }
    // Ctrl+letter is its control character, whatever the platform put in the event's text.
    if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z)
        return QString(QChar(event.key() - Qt::Key_A + 1));
    return event.text();
}

qsizetype TextArea::HeldBesideSelection() const {
    const QTextCursor c = textCursor();
    return document()->characterCount() - 1 - (c.selectionEnd() - c.selectionStart());
}

QString TextArea::BeyondPasteLimit(const QString &text, int from, int to) const {
    if (mLimit > 0)
        return {}; // a limited field keeps far fewer characters than any paste limit
    // The text as the field would take it, in one pass and without a copy: its characters (a
    // CR LF is one line end), its line ends, and the lengths of its first, last and longest line.
    // Tabs are counted the same way, line by line.
    qsizetype characters = 0, lineEnds = 0, first = -1, longest = 0, line = 0;
    qsizetype firstTabs = -1, mostTabs = 0, tabs = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        ++characters;
        if (!StartsNewBlock(ch)) {
            ++line;
            tabs += ch == QChar('\t') ? 1 : 0;
            continue;
        }
        if (ch == QChar('\r') && i + 1 < text.size() && text.at(i + 1) == QChar('\n'))
            ++i;
        if (first < 0) {
            first = line;
            firstTabs = tabs;
        }
        longest = std::max(longest, line);
        mostTabs = std::max(mostTabs, tabs);
        ++lineEnds;
        line = 0;
        tabs = 0;
    }
    // The lines it lands in: the text before the replaced part joins its first line, the text
    // after the replaced part its last.
    const QTextBlock start = document()->findBlock(from);
    const QTextBlock end = document()->findBlock(to);
    const qsizetype before = from - start.position();
    const qsizetype after = end.position() + end.length() - 1 - to;
    longest =
        lineEnds == 0 ? before + line + after : std::max({longest, before + first, line + after});
    const qsizetype tabsBefore = start.text().left(before).count(QChar('\t'));
    const qsizetype tabsAfter = end.text().mid(to - end.position()).count(QChar('\t'));
    mostTabs = lineEnds == 0 ? tabsBefore + tabs + tabsAfter
                             : std::max({mostTabs, tabsBefore + firstTabs, tabs + tabsAfter});
    const qsizetype lines =
        document()->blockCount() - (end.blockNumber() - start.blockNumber()) + lineEnds;
    characters += document()->characterCount() - 1 - (to - from);

    const QLocale english(QLocale::English);
    const auto beyond = [&english](const char *what, qsizetype size, qsizetype most) {
        return QString::fromLatin1(what).arg(english.toString(size), english.toString(most));
    };
    const PasteLimits &most = mPasteLimits;
    if (characters > most.characters)
        return beyond("the field would hold %1 characters, and it holds at most %2", characters,
                      most.characters);
    if (lines > most.lines)
        return beyond("the field would hold %1 lines, and it holds at most %2", lines, most.lines);
    if (longest > most.lineCharacters)
        return beyond("the field would hold a line of %1 characters, and a line holds at most %2",
                      longest, most.lineCharacters);
    if (mostTabs + 1 > most.lineCells)
        return beyond("the field would hold a line of %1 cells between Tabs, and a line holds "
                      "at most %2",
                      mostTabs + 1, most.lineCells);
    return {};
}

int TextArea::Room() const {
    if (mLimit <= 0)
        return INT_MAX;
    return static_cast<int>(std::max<qsizetype>(0, mLimit - HeldBesideSelection()));
}

void TextArea::keyPressEvent(QKeyEvent *event) {
    if (KeyDown && KeyDown(*this, KeyText(*event))) {
        event->accept();
        return;
    }
    const bool inserts = !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                         (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          (!event->text().isEmpty() && event->text().at(0) >= QChar(' ') &&
                           event->text().at(0) != QChar(127)));
    if (inserts && !isReadOnly() && Room() < 1) {
        event->accept(); // a full field takes no more characters
        return;
    }
    if (inserts)
        WrapForIncoming(*this, textCursor(), event->text());
    QPlainTextEdit::keyPressEvent(event);
}

namespace {

// The path of a local file's URL as the bytes the system names it by: percent-decoded to bytes,
// not to text, since a name need not be UTF-8 (%E9 is the byte E9, which no text holds).
QByteArray PathBytes(const QUrl &url) {
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return QFile::encodeName(url.toLocalFile()); // a share, //host/path
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

// The local files a drag or a paste carries, by path; empty when it carries any other URL.
QList<QByteArray> LocalFiles(const QMimeData &source) {
    QList<QByteArray> paths;
    for (const QUrl &url : source.urls()) {
        if (!url.isLocalFile())
            return {};
        paths << PathBytes(url);
    }
    return paths;
}

} // namespace

bool TextArea::canInsertFromMimeData(const QMimeData *source) const {
    return source->hasText() || (FilesDropped && !LocalFiles(*source).isEmpty());
}

void TextArea::insertFromMimeData(const QMimeData *source) {
    if (isReadOnly())
        return;
    if (const QList<QByteArray> files = FilesDropped ? LocalFiles(*source) : QList<QByteArray>();
        !files.isEmpty()) {
        // Handled once the drop is over, so that no drag waits on a message.
        QTimer::singleShot(0, this, [this, files] {
            if (FilesDropped)
                FilesDropped(*this, files);
        });
        return;
    }
    // Plain text only: a spreadsheet's HTML table arrives as its lines of text. Nothing goes
    // into a read-only field, whichever way the paste comes (Ctrl+V reaches it through the
    // menu bar's Paste, since the field itself does not take the key).
    if (!source->hasText())
        return;
    const QString text = source->text();
    const QTextCursor at = textCursor();
    if (const QString beyond = BeyondPasteLimit(text, at.selectionStart(), at.selectionEnd());
        !beyond.isEmpty()) {
        // Told once the paste or the drop is over, so that no drag waits on the box.
        const QString message = QStringLiteral("Too much text for one field: with it, %1. The "
                                               "field is left as it was.")
                                    .arg(beyond);
        QTimer::singleShot(0, this, [message] { MessageDialog::Show(message); });
        return;
    }
    const QString pasted = LeftWhole(DocumentLineEnds(text), Room());
    WrapForIncoming(*this, textCursor(), pasted);
    insertPlainText(pasted);
    ensureCursorVisible();
}

void TextArea::inputMethodEvent(QInputMethodEvent *event) {
    if (mLimit <= 0 || event->commitString().size() <= Room()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent capped(event->preeditString(), event->attributes());
    capped.setCommitString(LeftWhole(event->commitString(), Room()), event->replacementStart(),
                           event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&capped);
}

PushButton::PushButton(QWidget *parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action)
            Action(*this);
    });
}

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (Toggled)
            Toggled(*this);
    });
}

PopupMenu::PopupMenu(QWidget *parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (Changed)
            Changed(*this);
    });
}

Canvas::Canvas(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::SetBackdrop(const QPixmap *picture) {
    mBackdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent *) {
    if (!mBackdrop || mBackdrop->isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *mBackdrop);
}

void Canvas::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (MouseDown && MouseDown(*this, at.x(), at.y()))
        event->accept();
    else
        event->ignore(); // the window hears of it
}

Timer::Timer(QObject *owner, int period, RunMode mode) : QTimer(owner) {
    setInterval(period);
    setSingleShot(mode == Single);
    connect(this, &QTimer::timeout, this, [this] {
        if (Action)
            Action(*this);
    });
    if (mode != Off)
        start();
}

void MessageDialog::Show(const QString &text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kavo"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

namespace {
int gBeeps = 0;
}

void Beep() {
    ++gBeeps;
    QApplication::beep();
}

int BeepCount() {
    return gBeeps;
}

const QPixmap *Picture(const QString &fileName) {
    static std::map<QString, QPixmap> cache;
    const auto cached = cache.find(fileName);
    if (cached != cache.end())
        return &cached->second;
    // Sharp on high-density screens: take the double-size drawing where one is delivered.
    QString path = QStringLiteral(":/") + fileName;
    qreal ratio = 1;
    const QString doubled =
        QString(path).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    if (qApp && qApp->devicePixelRatio() > 1 && QFile::exists(doubled)) {
        path = doubled;
        ratio = 2;
    }
    QPixmap picture(path);
    if (picture.isNull())
        return nullptr; // not cached: the next request tries again
    picture.setDevicePixelRatio(ratio);
    return &cache.emplace(fileName, picture).first->second;
}

namespace {
std::function<std::unique_ptr<QPrinter>()> &Dialog() {
    static std::function<std::unique_ptr<QPrinter>()> dialog = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), nullptr);
        dialog.setOption(QAbstractPrintDialog::PrintToFile);
        if (dialog.exec() != QDialog::Accepted)
            return std::unique_ptr<QPrinter>();
        return printer;
    };
    return dialog;
}
} // namespace

std::unique_ptr<QPrinter> PrinterSetup::ShowPrinterDialog() {
    return Dialog()();
}

void PrinterSetup::SetDialog(std::function<std::unique_ptr<QPrinter>()> dialog) {
    Dialog() = std::move(dialog);
}

namespace {
std::function<QString(const QString &)> &OpenDialog() {
    static std::function<QString(const QString &)> dialog;
    return dialog;
}

// The extension a filter "Name (*.ext)" asks for, without its dot.
QString SuffixOf(const QString &filter) {
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    return star < 0 ? QString() : filter.mid(star + 2).chopped(1);
}
} // namespace

QString FileDialog::OpenFile(const QString &title, const QString &filter) {
    if (OpenDialog())
        return OpenDialog()(title);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
}

QStringList FileDialog::OpenFiles(const QString &title, const QString &filter) {
    if (OpenDialog()) {
        const QString paths = OpenDialog()(title);
        return paths.isEmpty() ? QStringList() : paths.split(QLatin1Char('\n'));
    }
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, QString(), filter);
}

QString FileDialog::SaveFile(const QString &title, const QStringList &filters,
                             const QString &name) {
    if (OpenDialog())
        return OpenDialog()(title);
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(SuffixOf(filters.value(0)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void FileDialog::SetDialog(std::function<QString(const QString &title)> dialog) {
    OpenDialog() = std::move(dialog);
}

void Clipboard::SetText(const QString &text) {
#ifdef Q_OS_WIN
    QApplication::clipboard()->setText(text);
#else
    QApplication::clipboard()->setText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
#endif
}

QString Clipboard::Text() {
    QString text = QApplication::clipboard()->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace tk
