// Tables of results and the heat map; see tables.h.
#include "app/toolkit/tables.h"

#include "app/toolkit/controls.h"

#include "calc/text.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace tk {

namespace {

// A text copied for a spreadsheet: one that begins as a formula begins keeps a leading ', so
// that pasted it stays text (calc::SpreadsheetText).
QString ForSpreadsheet(const QString &text) {
    return QString::fromStdString(calc::SpreadsheetText(text.toStdString()));
}

constexpr int kShadeRole = Qt::UserRole + 1;

class CellModel : public QAbstractTableModel {
public:
    explicit CellModel(QObject *parent) : QAbstractTableModel(parent) {}

    void Set(const QStringList &header, int rows, Table::CellSource cell,
             std::function<bool(int)> marked) {
        beginResetModel();
        mHeader = header;
        mRows = rows;
        mCell = std::move(cell);
        mMarked = std::move(marked);
        endResetModel();
    }

    // New marks over the same cells: the selection and the current cell stay.
    void SetMarked(std::function<bool(int)> marked) {
        mMarked = std::move(marked);
        if (mRows > 0 && !mHeader.isEmpty())
            emit dataChanged(index(0, 0), index(mRows - 1, static_cast<int>(mHeader.size()) - 1),
                             {Qt::FontRole});
    }

    bool Marked(int row) const { return mMarked && row >= 0 && row < mRows && mMarked(row); }

    // A heat map's: each row named by its first cell, for a screen reader's row headers, and
    // what a cell's accessible description says beyond its value.
    bool RowsNamedByFirstColumn = false;
    std::function<QString(int row, int column)> Described;

    TableCell Cell(int row, int column) const {
        return mCell && row >= 0 && row < mRows && column >= 0 && column < mHeader.size()
                   ? mCell(row, column)
                   : TableCell{};
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : mRows; }
    int columnCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(mHeader.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return Cell(index.row(), index.column()).Shown;
        case Qt::ToolTipRole: {
            const TableCell cell = Cell(index.row(), index.column());
            return cell.Copied != cell.Shown && !cell.Copied.isEmpty() ? QVariant(cell.Copied)
                                                                       : QVariant();
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::AlignVCenter |
                (Cell(index.row(), index.column()).Number ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::FontRole:
            if (Marked(index.row()) || Cell(index.row(), index.column()).Bold) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case kShadeRole: {
            const TableCell cell = Cell(index.row(), index.column());
            return cell.Shaded ? QVariant(cell.Value) : QVariant();
        }
        case Qt::AccessibleDescriptionRole:
            return Described ? QVariant(Described(index.row(), index.column())) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section < mHeader.size() ? mHeader.at(section) : QString();
        if (RowsNamedByFirstColumn)
            return Cell(section, 0).Shown;
        return section + 1;
    }

private:
    QStringList mHeader;
    int mRows = 0;
    Table::CellSource mCell;
    std::function<bool(int)> mMarked;
};

// Whichever of black and white stands out more on a colour; either reaches 4.5 : 1 against
// any colour (the two are equal at a luminance of 0.18, 4.58 : 1 each).
QColor TextOn(const QColor &under) {
    return ContrastRatio(under, Qt::white) >= ContrastRatio(under, Qt::black) ? QColor(Qt::white)
                                                                              : QColor(Qt::black);
}

// Negative values are hatched as well as coloured, so that the sign shows without colour. The
// lines take the colour of the text, faint.
void Hatch(QPainter &painter, const QRect &rect, const QColor &under) {
    QColor ink = TextOn(under);
    ink.setAlpha(ink == Qt::white ? 110 : 70);
    painter.fillRect(rect, QBrush(ink, Qt::BDiagPattern));
}

// A frame of the given width just inside rect.
void Frame(QPainter &painter, const QRect &rect, int width, const QColor &colour) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), width, rect.height()), colour);
    painter.fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), colour);
}

// Paints a shaded cell: its colour, the hatching of a negative value around its text, the text
// in black or white, whichever reads on the colour, a black and white frame when the cell is
// outlined, and inside it a frame in the highlight colour when it is selected.
class ShadeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<bool(int row, int column)> Outlined;
    std::optional<QFont> Digits; // the digits' font, scaled with the cells; none: the table's

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QVariant shade = index.data(kShadeRole);
        if (!shade.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const double value = shade.toDouble();
        const QColor colour = ShadeOf(value);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect rect = option.rect;
        painter->save();
        painter->setFont(Digits ? *Digits : option.font);
        painter->fillRect(rect, colour);
        if (value < 0) {
            Hatch(*painter, rect, colour);
            // The digits stand on the plain colour: hatching through them would blur them.
            const QRect clear = painter->fontMetrics()
                                    .boundingRect(rect, Qt::AlignCenter, text)
                                    .adjusted(-4, -2, 4, 2);
            painter->fillRect(clear & rect, colour);
        }
        painter->setPen(TextOn(colour));
        painter->drawText(rect, Qt::AlignCenter, text);
        if (Outlined && Outlined(index.row(), index.column())) {
            Frame(*painter, rect, 2, Qt::black);
            Frame(*painter, rect.adjusted(2, 2, -2, -2), 1, Qt::white);
        }
        if (option.state & QStyle::State_Selected)
            Frame(*painter, rect.adjusted(3, 3, -3, -3), 3,
                  option.palette.color(QPalette::Highlight));
        painter->restore();
    }
};

// A title that reads from bottom to top, beside the rows it names, from the first of them down.
class VerticalTitle : public QLabel {
public:
    using QLabel::QLabel;

    // Where the rows begin, from the title's top.
    void SetStart(int start) {
        mStart = start;
        update();
    }

    QSize sizeHint() const override {
        const QSize across = QLabel::sizeHint();
        return {across.height(), across.width()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.translate(0, height());
        painter.rotate(-90);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, 0, height() - mStart, width()), Qt::AlignRight | Qt::AlignVCenter,
                         text());
    }

private:
    int mStart = 0;
};

// The legend of the heat map's scale: a bar from -1 to +1 with its marks.
class Legend : public QWidget {
public:
    explicit Legend(QWidget *parent) : QWidget(parent) {
        setMinimumHeight(42);
        setAccessibleName(QStringLiteral("Colour scale"));
        setAccessibleDescription(
            QStringLiteral("c from -1, dark red and hatched, through 0, white, to +1, dark blue"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QString caption = QStringLiteral("c:");
        const int left = metrics.horizontalAdvance(caption) + 12;
        const int width = std::min(360, this->width() - left - 24);
        if (width < 40)
            return;
        const QRect bar(left, 4, width, 14);
        painter.drawText(QRect(0, bar.top(), left - 6, bar.height()),
                         Qt::AlignRight | Qt::AlignVCenter, caption);
        for (int x = 0; x < width; ++x) {
            const double value = -1 + 2.0 * (x + 0.5) / width;
            painter.fillRect(QRect(bar.left() + x, bar.top(), 1, bar.height()), ShadeOf(value));
        }
        Hatch(painter, QRect(bar.left(), bar.top(), width / 2, bar.height()), ShadeOf(-0.5));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
        const std::array<std::pair<double, const char *>, 5> marks{
            {{-1, "-1"}, {-0.5, "-0.5"}, {0, "0"}, {0.5, "+0.5"}, {1, "+1"}}};
        for (const auto &[value, label] : marks) {
            const int x = bar.left() + static_cast<int>(std::lround((value + 1) / 2 * width));
            painter.drawLine(x, bar.bottom() + 1, x, bar.bottom() + 4);
            const QString text = QString::fromLatin1(label);
            const int w = metrics.horizontalAdvance(text);
            painter.drawText(x - w / 2, bar.bottom() + 5 + metrics.ascent(), text);
        }
        const QString note = QStringLiteral("hatched: negative c");
        painter.drawText(bar.right() + 12, bar.top() + metrics.ascent(), note);
    }
};

} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
    // Relative luminance of sRGB colours, as the Web Content Accessibility Guidelines define it.
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ShadeOf(double value) {
    // A diverging scale that stays readable for colour-blind eyes and in grey: the lightness
    // falls with |value| alike on both sides.
    static const std::array<QRgb, 11> stops{0x67001f, 0xb2182b, 0xd6604d, 0xf4a582,
                                            0xfddbc7, 0xf7f7f7, 0xd1e5f0, 0x92c5de,
                                            0x4393c3, 0x2166ac, 0x053061};
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, -1.0, 1.0);
    const double position = (clamped + 1) / 2 * (stops.size() - 1);
    const auto low = std::min(static_cast<std::size_t>(position), stops.size() - 2);
    const double t = position - static_cast<double>(low);
    const QColor a(stops[low]);
    const QColor b(stops[low + 1]);
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())};
}

Table::Table(QWidget *parent) : QTableView(parent), mModel(new CellModel(this)) {
    setModel(mModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false); // Tab leaves the table, as it leaves a text field
    setWordWrap(false);
    verticalHeader()->hide();
    // Column widths from the first rows: a table of 10,000 rows opens at once.
    horizontalHeader()->setResizeContentsPrecision(200);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now) {
                if (CurrentChanged && now.isValid())
                    CurrentChanged(*this, now.row(), now.column());
            });
}

void Table::SetContents(const QStringList &header, int rows, CellSource cell,
                        std::function<bool(int)> marked) {
    static_cast<CellModel *>(mModel)->Set(header, rows, std::move(cell), std::move(marked));
    // Rows of text as tall as the font needs; the blocks of a heat map larger.
    verticalHeader()->setDefaultSectionSize(mShaded ? 32 : fontMetrics().height() + 8);
    // Columns fit their cells as the table is shown: a hidden page of half a million cells
    // costs nothing until then.
    mFitPending = true;
    if (isVisible())
        FitColumns();
}

void Table::FitColumns() {
    mFitPending = false;
    resizeColumnsToContents();
    GrowCells();
}

void Table::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    GrowCells();
}

void Table::GrowCells() {
    const int rows = Rows();
    const int columns = Columns();
    if (!mShaded || rows == 0 || columns < 2)
        return;
    // The first column holds the rows' names; the blocks share the rest, with a scroll bar's
    // room kept so that the blocks do not grow into one and shrink back.
    const int room = std::max(0, viewport()->width() - columnWidth(0) - 20);
    const int height = std::clamp((viewport()->height() - 4) / rows, kSmallestCell, kLargestCell);
    const int width = std::clamp(room / (columns - 1), 60, 2 * kLargestCell - 8);
    const int cell = std::min(height, width * kSmallestCell / 60);
    verticalHeader()->setDefaultSectionSize(std::max(kSmallestCell, cell));
    for (int column = 1; column < columns; ++column)
        setColumnWidth(column, std::max(60, cell * 60 / kSmallestCell));
    QFont digits = font();
    digits.setPointSizeF(QFontInfo(font()).pointSizeF() * std::max(kSmallestCell, cell) /
                         kSmallestCell);
    static_cast<ShadeDelegate *>(itemDelegate())->Digits = digits;
    viewport()->update();
}

void Table::showEvent(QShowEvent *event) {
    if (mFitPending)
        FitColumns();
    QTableView::showEvent(event);
}

void Table::Clear() {
    static_cast<CellModel *>(mModel)->Set({}, 0, {}, {});
}

int Table::Rows() const {
    return mModel->rowCount({});
}

int Table::Columns() const {
    return mModel->columnCount({});
}

void Table::SetMarked(std::function<bool(int)> marked) {
    static_cast<CellModel *>(mModel)->SetMarked(std::move(marked));
}

bool Table::Marked(int row) const {
    return static_cast<CellModel *>(mModel)->Marked(row);
}

TableCell Table::Cell(int row, int column) const {
    return static_cast<CellModel *>(mModel)->Cell(row, column);
}

QString Table::SelectionText() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    // The rectangle as the table shows it: columns may show in another order than their own.
    const auto shownColumn = [this](const QModelIndex &index) {
        return horizontalHeader()->visualIndex(index.column());
    };
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, shownColumn(index));
        right = std::max(right, shownColumn(index));
    }
    const std::size_t width = static_cast<std::size_t>(right - left) + 1;
    std::vector<bool> taken((static_cast<std::size_t>(bottom - top) + 1) * width, false);
    for (const QModelIndex &index : selected)
        taken[static_cast<std::size_t>(index.row() - top) * width +
              static_cast<std::size_t>(shownColumn(index) - left)] = true;
    // The header of the columns first, so that what is pasted says what each column holds.
    QString text;
    for (int shown = left; shown <= right; ++shown) {
        if (shown > left)
            text += QLatin1Char('\t');
        text += ForSpreadsheet(mModel
                                   ->headerData(horizontalHeader()->logicalIndex(shown),
                                                Qt::Horizontal, Qt::DisplayRole)
                                   .toString());
    }
    text += QLatin1String("\r\n");
    for (int row = top; row <= bottom; ++row) {
        for (int shown = left; shown <= right; ++shown) {
            if (shown > left)
                text += QLatin1Char('\t');
            if (taken[static_cast<std::size_t>(row - top) * width +
                      static_cast<std::size_t>(shown - left)]) {
                const TableCell cell = Cell(row, horizontalHeader()->logicalIndex(shown));
                text += cell.Number ? cell.Copied : ForSpreadsheet(cell.Copied);
            }
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

bool Table::CanCopy() const {
    return selectionModel()->hasSelection();
}

void Table::CopySelection() const {
    if (CanCopy())
        Clipboard::SetText(SelectionText());
}

void Table::SetShaded(bool shaded) {
    QAbstractItemDelegate *old = itemDelegate();
    setItemDelegate(shaded ? new ShadeDelegate(this) : new QStyledItemDelegate(this));
    delete old;
    mShaded = shaded;
    // Cells of a heat map are blocks of colour, large enough to tell apart.
    horizontalHeader()->setMinimumSectionSize(shaded ? 60 : -1);
}

TablePage::TablePage(QWidget *parent)
    : QWidget(parent), mLine(new QLabel(this)), mGrid(new Table(this)) {
    mLine->setWordWrap(true);
    mLine->setTextFormat(Qt::PlainText);
    mLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mLine->setContentsMargins(4, 6, 4, 6);
    mLine->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mLine);
    layout->addWidget(mGrid, 1);
}

void TablePage::SetLine(const QString &text) {
    mLine->setText(text);
    mLine->setVisible(!text.isEmpty());
}

QString TablePage::Line() const {
    return mLine->text();
}

HeatMap::HeatMap(QWidget *parent)
    : QWidget(parent), mGrid(new Table(this)), mRowsTitle(new VerticalTitle(this)),
      mColumnsTitle(new QLabel(this)), mOrderBox(new QCheckBox(this)) {
    mGrid->SetShaded(true);
    static_cast<ShadeDelegate *>(mGrid->itemDelegate())->Outlined = [this](int row, int column) {
        return Outlined(row, column);
    };
    // A screen reader hears the rows by their factors' names, and which cells are outlined.
    auto *model = static_cast<CellModel *>(mGrid->model());
    model->RowsNamedByFirstColumn = true;
    model->Described = [this, model](int row, int column) {
        if (!Outlined(row, column))
            return QString();
        return model->Cell(row, column).Value < 0 ? QStringLiteral("matched, reflected")
                                                  : QStringLiteral("matched");
    };
    mRowsTitle->setObjectName(QStringLiteral("RowsTitle"));
    mColumnsTitle->setObjectName(QStringLiteral("ColumnsTitle"));
    mOrderBox->setObjectName(QStringLiteral("OrderBox"));
    for (QLabel *title : {mRowsTitle, mColumnsTitle}) {
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }
    mColumnsTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mOrderBox->setChecked(true);
    connect(mOrderBox, &QCheckBox::toggled, this, [this] { ShowOrder(); });
    // Each title begins where the cells it names begin: over the first of B's columns, beside
    // the first of A's rows.
    connect(mGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        const int start =
            mGrid->frameWidth() +
            (mGrid->Columns() > 0 ? mGrid->columnWidth(mGrid->horizontalHeader()->logicalIndex(0))
                                  : 0);
        mColumnsTitle->setContentsMargins(start + 4, 0, 0, 0);
        static_cast<VerticalTitle *>(mRowsTitle)
            ->SetStart(mGrid->frameWidth() + mGrid->horizontalHeader()->height() + 4);
    });
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(mColumnsTitle, 0, 1);
    layout->addWidget(mRowsTitle, 1, 0);
    layout->addWidget(mGrid, 1, 1);
    auto *below = new QHBoxLayout;
    below->addWidget(new Legend(this), 1);
    below->addWidget(mOrderBox, 0, Qt::AlignTop);
    layout->addLayout(below, 2, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
}

void HeatMap::SetAxisTitles(const QString &rows, const QString &columns) {
    mRowsTitle->setText(rows);
    mColumnsTitle->setText(columns);
}

void HeatMap::SetOutlined(std::vector<QPoint> cells) {
    mOutlined = std::move(cells);
    mGrid->viewport()->update();
}

bool HeatMap::Outlined(int row, int column) const {
    return std::find(mOutlined.begin(), mOutlined.end(), QPoint(column, row)) != mOutlined.end();
}

void HeatMap::SetColumnOrder(std::vector<int> order) {
    mOrder = std::move(order);
    ShowOrder();
}

void HeatMap::ShowOrder() {
    QHeaderView *header = mGrid->horizontalHeader();
    const int columns = mGrid->Columns();
    const bool ordered = mOrderBox->isChecked() && static_cast<int>(mOrder.size()) == columns;
    for (int shown = 0; shown < columns; ++shown) {
        const int column = ordered ? mOrder[static_cast<std::size_t>(shown)] : shown;
        header->moveSection(header->visualIndex(column), shown);
    }
}

} // namespace tk
