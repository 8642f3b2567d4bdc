// Applying design values to Qt windows and widgets; see design.h.
#include "app/toolkit/design.h"

#include "app/toolkit/controls.h"
#include "app/toolkit/listtable.h"
#include "app/toolkit/panels.h"
#include "app/toolkit/scatterplot.h"
#include "app/toolkit/tables.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QTextDocument>

namespace tk {

namespace {

QFont FontOf(const ControlDesign &row) {
    QFont font;
    switch (row.font) {
    case Font::System:
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        break;
    case Font::Courier:
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case Font::Times:
        font = QFont(QStringLiteral("Times"));
        font.setStyleHint(QFont::Serif);
        break;
    case Font::None:
        return font;
    }
    // The form is laid out in pixels, and type that must fit a box on the same grid: a point of
    // the design is a pixel of the form, so the text fits its control at every screen density.
    if (row.sizeUnit == SizeUnit::Point)
        font.setPointSize(row.size);
    else
        font.setPixelSize(row.size);
    font.setBold(row.bold);
    return font;
}

QString ResourceText(const char *name) {
    QFile file(QStringLiteral(":/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QColor ColourOf(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

void ApplyTextArea(TextArea &area, const ControlDesign &row) {
    area.setReadOnly(row.readOnly);
    // A read-only field is the program's to write: it keeps no history, so that no Undo there
    // brings back what the program showed for other data.
    area.document()->setUndoRedoEnabled(!row.readOnly);
    // Read-only text can still be selected and copied, with the keyboard too.
    if (row.readOnly)
        area.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area.setVerticalScrollBarPolicy(row.scrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area.SetLimit(row.limit);
    area.SetTabColumns(row.tabColumns);
    QPalette p = area.palette();
    p.setColor(QPalette::Base, Qt::white);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Text, ColourOf(row.colour));
    area.setPalette(p);
    if (row.align == Align::Centre) {
        QTextOption option = area.document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        area.document()->setDefaultTextOption(option);
    }
    // Small one-line fields have no room for the usual inner margin.
    if (row.height < 30)
        area.document()->setDocumentMargin(1);
    area.SetText(row.textResource ? ResourceText(row.textResource) : QString::fromUtf8(row.text));
}

void ApplyLabel(Label &label, const ControlDesign &row) {
    label.setText(QString::fromUtf8(row.text));
    label.setTextInteractionFlags(Qt::NoTextInteraction);
    // One line that must show whole: where the platform's font runs wider than the design's,
    // the type steps down until the text fits the label.
    QFont font = label.font();
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(label.text()) > row.width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    label.setFont(font);
    label.setAutoFillBackground(true); // opaque
    label.setAlignment((row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) |
                       Qt::AlignVCenter);
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, ColourOf(row.colour));
    label.setPalette(p);
}

} // namespace

void ApplyWindowDesign(QWidget &window, QWidget &content, const WindowDesign &design) {
    window.setWindowTitle(QString::fromUtf8(design.title));
    Qt::WindowFlags flags = Qt::Window;
    if (design.frame == Frame::Plain) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (design.closeBox)
            flags |= Qt::WindowCloseButtonHint;
        if (design.minimiseBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (design.maximiseBox)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    window.setWindowFlags(flags);
    if (design.resizable) {
        content.setMinimumSize(design.minWidth, design.minHeight);
        content.setMaximumSize(design.maxWidth, design.maxHeight);
        content.resize(design.width, design.height);
        window.resize(design.width, design.height);
    } else {
        content.setFixedSize(design.width, design.height);
        window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    if (design.whiteBackground) {
        QPalette p = content.palette();
        p.setColor(QPalette::Window, Qt::white);
        content.setPalette(p);
        content.setAutoFillBackground(true);
    }
    window.setAccessibleName(QString::fromUtf8(design.accessibleName));
}

void LoadFonts(std::span<const ControlDesign> table) {
    for (const ControlDesign &row : table)
        if (row.font != Font::None)
            QFontMetrics(FontOf(row)).horizontalAdvance(QString::fromUtf8(row.text));
}

QWidget *MakeControl(QWidget &content, const ControlDesign &row) {
    QWidget *control = nullptr;
    switch (row.name.kind) {
    case Kind::TextArea: {
        auto *area = new TextArea(&content);
        area->setFont(FontOf(row));
        ApplyTextArea(*area, row);
        control = area;
        break;
    }
    case Kind::PushButton: {
        auto *button = new PushButton(&content);
        button->setFont(FontOf(row));
        button->setText(QString::fromUtf8(row.text));
        button->setDefault(row.defaultButton);
        control = button;
        break;
    }
    case Kind::Label: {
        auto *label = new Label(&content);
        label->setFont(FontOf(row));
        ApplyLabel(*label, row);
        // Beneath the controls made before it: where a heading's box reaches over a field, the
        // field's border shows whole.
        label->lower();
        control = label;
        break;
    }
    case Kind::Canvas:
        control = new Canvas(&content);
        break;
    case Kind::ScatterPlot: {
        auto *plot = new ScatterPlot(&content);
        plot->setFont(FontOf(row));
        control = plot;
        break;
    }
    case Kind::TablePage: {
        auto *page = new TablePage(&content);
        page->setFont(FontOf(row));
        control = page;
        break;
    }
    case Kind::HeatMap: {
        auto *map = new HeatMap(&content);
        map->setFont(FontOf(row));
        control = map;
        break;
    }
    case Kind::ProgressBar:
        control = new ProgressBar(&content);
        break;
    case Kind::TabPanel:
        control = new TabPanel(&content);
        break;
    case Kind::CheckBox: {
        auto *box = new CheckBox(&content);
        box->setFont(FontOf(row));
        box->setText(QString::fromUtf8(row.text));
        control = box;
        break;
    }
    case Kind::PopupMenu: {
        auto *menu = new PopupMenu(&content);
        menu->setFont(FontOf(row));
        for (const char *choice : row.choices)
            menu->addItem(QString::fromUtf8(choice));
        control = menu;
        break;
    }
    case Kind::ListTable: {
        auto *list = new ListTable(&content);
        list->setFont(FontOf(row));
        control = list;
        break;
    }
    }
    control->setObjectName(QString::fromLatin1(row.name.text));
    control->setGeometry(row.left, row.top, row.width, row.height);
    if (!row.takesFocus)
        control->setFocusPolicy(Qt::NoFocus);
    control->setAccessibleName(QString::fromUtf8(row.accessibleName));
    control->setAccessibleDescription(QString::fromUtf8(row.accessibleDescription));
    control->show();
    return control;
}

} // namespace tk
