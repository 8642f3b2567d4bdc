// The editable list; see listtable.h.
#include "app/toolkit/listtable.h"

#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <set>

namespace tk {

namespace {

// The local files a drag carries, by path; empty when it carries any other URL.
QStringList DroppedFiles(const QMimeData &data) {
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

ListTable::ListTable(QWidget *parent) : QTableWidget(parent) {
    setAcceptDrops(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!mFilling && Edited && item->column() == mEditable)
            Edited(*this, item->row(), item->text());
    });
}

void ListTable::SetHeader(const QStringList &header) {
    setColumnCount(static_cast<int>(header.size()));
    setHorizontalHeaderLabels(header);
}

void ListTable::AddRow(const QStringList &cells) {
    mFilling = true;
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < cells.size() && column < columnCount(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        if (column != mEditable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        setItem(row, column, item);
    }
    mFilling = false;
}

void ListTable::SetCell(int row, int column, const QString &text) {
    if (QTableWidgetItem *cell = item(row, column)) {
        mFilling = true;
        cell->setText(text);
        mFilling = false;
    }
}

QString ListTable::CellText(int row, int column) const {
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

std::vector<int> ListTable::SelectedRows() const {
    std::set<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

void ListTable::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && DeletePressed) {
        DeletePressed(*this);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ListTable::dragEnterEvent(QDragEnterEvent *event) {
    if (FilesDropped && !DroppedFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListTable::dragMoveEvent(QDragMoveEvent *event) {
    if (FilesDropped && !DroppedFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListTable::dropEvent(QDropEvent *event) {
    const QStringList files = DroppedFiles(*event->mimeData());
    if (!FilesDropped || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Handled once the drop is over, so that no drag waits on a message.
    QTimer::singleShot(0, this, [this, files] {
        if (FilesDropped)
            FilesDropped(*this, files);
    });
}

} // namespace tk
