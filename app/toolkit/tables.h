// Tables of results: read-only grids of text cells that the user can read, select and copy, and a
// heat map, a table whose number cells are painted on a diverging scale from -1 through 0 to +1
// with a legend, titled axes, outlined cells and a second order of its columns. The cells come from
// a function of the owner, asked as they are shown, so that a table of half a million cells keeps
// no second copy of them.
#pragma once

#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractTableModel;
class QCheckBox;
class QLabel;

namespace tk {

struct TableCell {
    QString Shown;       // what the cell shows
    QString Copied;      // what copying takes; also the tooltip where it is not what the cell shows
    bool Number = false; // aligned to the right
    bool Shaded = false; // painted by Value on a heat map's scale
    bool Bold = false;   // shown bold, as a marked row is
    double Value = 0;
};

class Table : public QTableView {
public:
    using CellSource = std::function<TableCell(int row, int column)>;

    explicit Table(QWidget *parent);

    // Shows rows x header.size() cells taken from cell; rows for which marked says true are
    // shown bold.
    void SetContents(const QStringList &header, int rows, CellSource cell,
                     std::function<bool(int row)> marked = {});
    // Marks other rows over the same cells, keeping the selection and the current cell.
    void SetMarked(std::function<bool(int row)> marked);
    bool Marked(int row) const;
    void Clear();
    int Rows() const;
    int Columns() const;
    TableCell Cell(int row, int column) const;

    // The selected cells as the rectangle around them under the header of its columns, each row
    // a line, in the order the table shows its columns: what copying takes of each cell (empty
    // where a cell inside the rectangle is not selected), Tab between cells, CR LF after each
    // line.
    QString SelectionText() const;
    bool CanCopy() const;
    void CopySelection() const;

    // Paints the shaded cells as a heat map.
    void SetShaded(bool shaded);

    // The cell the user moved to, by click or key.
    std::function<void(Table &, int row, int column)> CurrentChanged;

    // A heat map's cells: as large as the page gives them, from the smallest that tells them
    // apart up to a readable size, the digits scaled with them.
    static constexpr int kSmallestCell = 32, kLargestCell = 64; // heights; widths 60 and 120

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitColumns();
    void GrowCells();

    QAbstractTableModel *mModel;
    bool mShaded = false;
    bool mFitPending = false; // the columns fit their cells when the table is next shown
};

// The colour of a value on the heat map's scale: dark red at -1, white at 0, dark blue at +1,
// as light at -v as at +v; values beyond -1 and +1 take the colour of the end.
QColor ShadeOf(double value);

// A page of results: a line above a table that says why the table is empty, or what it shows
// beside its cells; hidden while there is nothing to say.
class TablePage : public QWidget {
public:
    explicit TablePage(QWidget *parent);
    Table *Grid() const { return mGrid; }
    void SetLine(const QString &text);
    QString Line() const;
    QLabel *LineLabel() const { return mLine; }

private:
    // Both are children of the page, which deletes them with itself.
    // cppcheck-suppress unsafeClassCanLeak
    QLabel *mLine;
    Table *mGrid;
};

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21 (black
// on white); text reads at 4.5 and above.
double ContrastRatio(const QColor &a, const QColor &b);

// A table painted as a heat map: a title over its columns and one beside its rows, the legend of
// its scale and a check box below it. Number cells show in black or white, whichever stands out
// more on their colour; the hatching of a negative cell leaves its text clear.
class HeatMap : public QWidget {
public:
    explicit HeatMap(QWidget *parent);
    Table *Grid() const { return mGrid; }

    void SetAxisTitles(const QString &rows, const QString &columns);
    QLabel *RowsTitle() const { return mRowsTitle; }
    QLabel *ColumnsTitle() const { return mColumnsTitle; }

    // Outlines these cells of the grid (x the column, y the row), in whichever order the columns
    // show; set again after each SetContents of the grid.
    void SetOutlined(std::vector<QPoint> cells);
    bool Outlined(int row, int column) const;

    // While OrderBox is checked (as it is at first), the grid shows its columns in this order,
    // each entry a column of the grid; otherwise in their own. Set again after each
    // SetContents of the grid; the cells keep their columns either way.
    void SetColumnOrder(std::vector<int> order);
    QCheckBox *OrderBox() const { return mOrderBox; }

private:
    void ShowOrder();

    Table *mGrid;
    QLabel *mRowsTitle;
    QLabel *mColumnsTitle;
    QCheckBox *mOrderBox;
    std::vector<QPoint> mOutlined;
    std::vector<int> mOrder;
};

} // namespace tk
