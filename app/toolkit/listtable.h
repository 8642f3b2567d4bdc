// A list in rows and columns whose cells of one column the user may edit in place (a name, say),
// the others read only; files dropped on it and the Delete key are handed to the owner.
#pragma once

#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <vector>

namespace tk {

class ListTable : public QTableWidget {
public:
    explicit ListTable(QWidget *parent);

    void SetHeader(const QStringList &header);
    // The column whose cells the user may edit (F2, a double click or typing over the current
    // cell); -1 for none.
    void SetEditableColumn(int column) { mEditable = column; }
    void AddRow(const QStringList &cells);
    void SetCell(int row, int column, const QString &text);
    QString CellText(int row, int column) const;
    // The rows with a selected cell, in order.
    std::vector<int> SelectedRows() const;

    // The new text of an edited cell, once the edit is done; the owner may set it back.
    std::function<void(ListTable &, int row, const QString &text)> Edited;
    // The paths of the local files dropped on the list, once the drop is over.
    std::function<void(ListTable &, const QStringList &paths)> FilesDropped;
    // Delete pressed while the list has the focus and no cell is being edited.
    std::function<void(ListTable &)> DeletePressed;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int mEditable = -1;
    bool mFilling = false; // cells set by the program are no edits
};

} // namespace tk
