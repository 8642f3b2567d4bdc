// Design values: the fixed property records that every window and control takes when it is made.
// Each window keeps its records as data (one WindowDesign, one ControlDesign row per control) and
// the layer applies a row with one function, so the tables read like the form they describe.
#pragma once

#include <cstdint>
#include <span>

class QWidget;

namespace tk {

enum class Font { None, System, Courier, Times };
enum class Align { Default, Left, Centre };
enum class Kind {
    TextArea,
    PushButton,
    Label,
    Canvas,
    ScatterPlot,
    TablePage,
    HeatMap,
    ProgressBar,
    TabPanel,
    CheckBox,
    PopupMenu,
    ListTable,
};

// The control classes, one of each kind.
class TextArea;
class PushButton;
class Label;
class Canvas;
class ScatterPlot;
class TablePage;
class HeatMap;
class ProgressBar;
class TabPanel;
class CheckBox;
class PopupMenu;
class ListTable;

// The kind of control each control class is made from; no kind for any other class.
template <class C> struct KindOf;
template <> struct KindOf<TextArea> { static constexpr Kind kind = Kind::TextArea; };
template <> struct KindOf<PushButton> { static constexpr Kind kind = Kind::PushButton; };
template <> struct KindOf<Label> { static constexpr Kind kind = Kind::Label; };
template <> struct KindOf<Canvas> { static constexpr Kind kind = Kind::Canvas; };
template <> struct KindOf<ScatterPlot> { static constexpr Kind kind = Kind::ScatterPlot; };
template <> struct KindOf<TablePage> { static constexpr Kind kind = Kind::TablePage; };
template <> struct KindOf<HeatMap> { static constexpr Kind kind = Kind::HeatMap; };
template <> struct KindOf<ProgressBar> { static constexpr Kind kind = Kind::ProgressBar; };
template <> struct KindOf<TabPanel> { static constexpr Kind kind = Kind::TabPanel; };
template <> struct KindOf<CheckBox> { static constexpr Kind kind = Kind::CheckBox; };
template <> struct KindOf<PopupMenu> { static constexpr Kind kind = Kind::PopupMenu; };
template <> struct KindOf<ListTable> { static constexpr Kind kind = Kind::ListTable; };

// A control's name in its window's design table, with the kind of control it names. A window
// defines each name once, as a ControlName of the control's class, beside its table: the row
// takes its name and kind from it and the accessor its class, so the two cannot disagree.
struct ControlId {
    const char *text = nullptr;
    Kind kind = Kind::Label;
};

template <class C> struct ControlName : ControlId {
    constexpr ControlName() = default;
    constexpr explicit ControlName(const char *name) : ControlId{name, KindOf<C>::kind} {}
};

// Pixels suit type that must fit a fixed box; text that wraps takes its size in points, like the
// rest of the desktop's text.
enum class SizeUnit { Pixel, Point };

// Edges a control keeps its distance to when its window is resized.
enum Anchor : unsigned {
    AnchorNone = 0,
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorAll = 15,
};

// Window frames: an ordinary document window, or a plain box without title or frame buttons.
enum class Frame { Document, Plain };

struct WindowDesign {
    const char *title;
    int width, height; // content area, pixels
    bool resizable;
    int minWidth = 64, minHeight = 64, maxWidth = 32000, maxHeight = 32000;
    Frame frame = Frame::Document;
    bool closeBox = true, minimiseBox = false, maximiseBox = false;
    // Closing only hides the window: it keeps what it holds for the rest of the session, and
    // showing it again shows that.
    bool keptOnClose = false;
    bool whiteBackground = false; // otherwise the toolkit's standard window background
    bool menuBarShown = true;
    bool visible = true;
    ControlId initialFocus{}; // the control that has the focus on opening; none without a name
    const char *accessibleName = "";
};

// Controls are made, and tabbed through, in table order.
struct ControlDesign {
    ControlId name;
    int left, top, width, height;
    Font font = Font::None;
    int size = 0;
    SizeUnit sizeUnit = SizeUnit::Pixel;
    bool bold = false;
    Align align = Align::Default;
    const char *text = "";              // caption, label text or initial content
    const char *textResource = nullptr; // initial content from a file among the program's resources
    // Text areas
    bool readOnly = false;
    bool scrollBar = false; // vertical only; long lines wrap
    int limit = 0;          // most characters the field may hold; 0 for no limit
    // A tab stop beyond each column's widest cell, so that Tab-separated rows read as columns.
    bool tabColumns = false;
    // A ring around the field while it has the keyboard focus. Push buttons always show one,
    // so that a keyboard user sees which button Return or Space presses.
    bool focusRing = false;
    // Push buttons
    bool defaultButton = false;
    // Pop-up menus: the choices in order, the first chosen at start
    std::span<const char *const> choices{};
    // Text colour, 0xRRGGBB
    std::uint32_t colour = 0x000000;
    unsigned anchors = AnchorNone;
    bool takesFocus = true; // false for labels, canvases and plots
    const char *accessibleName = "";
    const char *accessibleDescription = "";
    // The tab panel (its row earlier in the table) whose page this control fills; text is then
    // the page's caption, and the position and size are the page's. None without a name.
    ControlName<TabPanel> page{};
};

// Applies a window's record: title, frame, content size, limits and background.
void ApplyWindowDesign(QWidget &window, QWidget &content, const WindowDesign &design);

// Makes the control of row's kind inside content, names it after the row and applies the row.
QWidget *MakeControl(QWidget &content, const ControlDesign &row);

// Loads the fonts a design table uses, so that the window made from it later opens without
// waiting for them.
void LoadFonts(std::span<const ControlDesign> table);

} // namespace tk
