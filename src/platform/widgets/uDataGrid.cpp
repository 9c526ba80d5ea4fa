/*
 * Shows a memory table as a list in a tree view, with optional grouping, sorting, per-column text
 * filters, summary footers and a card view. Rebuild is the single path that turns the table into
 * display state: it filters and sorts the row numbers, groups them, records in m_places where each
 * table row sits, resets the model, and then recomputes summaries, column widths, filter editors
 * and cards. TGridModel and TGridFooter read that state straight from the grid and keep no copy of
 * the rows. The view's current row and the table's current row follow each other through
 * FollowViewCurrent and FollowTableCurrent, and m_syncing stops each from echoing the other. A
 * hidden grid marks itself stale and rebuilds only when it is shown or when a query calls
 * EnsureCurrent.
 */
#include "platform/widgets/uDataGrid.h"

#include "platform/uMemTable.h"
#include "toolkit/uToolDate.h"

#include <QAbstractItemModel>
#include <QCollator>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace {

// Decimals of a numeric format such as ",0.00"; -1 when the format is not numeric.
int DecimalsOf(const QString& format) {
    // A format with no '0' is not numeric, so a format such as "yyyy.mm.dd." gives -1.
    if (!format.contains(QLatin1Char('0'))) return -1;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    // Counts the characters after the first point: ",0.00" has its point at 2 in 5 characters, so
    // 5 - 2 - 1 = 2 decimals; ",0" has no point and gives 0.
    return point < 0 ? 0 : int(format.size() - point - 1);
}

bool IsNumeric(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
}

} // namespace

// The order of the checks matters. The date format wins, then any numeric format. Only after that
// does the value's own type decide: doubles with up to 15 significant digits, midnight moments as
// a short date, booleans as T or F.
QString FormatDisplayValue(const QVariant& value, const QString& format) {
    if (!value.isValid()) return QString();
    if (format.compare(QStringLiteral("yyyy.mm.dd."), Qt::CaseInsensitive) == 0) return FormatShortDate(value.toDateTime());
    const int decimals = DecimalsOf(format);
    if (decimals >= 0) return QLocale().toString(value.toDouble(), 'f', decimals);
    switch (value.metaType().id()) {
    case QMetaType::Double:
        return QLocale().toString(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0) ? FormatShortDate(moment) : FormatDateTimeText(moment);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------------------------------------

class TGridModel : public QAbstractItemModel {
public:
    // The model is parented to the grid, and every row count and row number comes from the grid's
    // m_displayRows, m_groups and m_places. Only the visible columns are copied into the model.
    explicit TGridModel(TDataGrid* grid) : QAbstractItemModel(grid), m_grid(grid) {}

    // Called only from Rebuild, after the grid's row lists have been refilled, so that views never
    // see the new columns with the old rows.
    void Reset(std::vector<TGridColumn> visible) {
        beginResetModel();
        m_visible = std::move(visible);
        endResetModel();
    }
    const std::vector<TGridColumn>& Visible() const { return m_visible; }
    bool Grouped() const { return !m_grid->m_groupField.isEmpty(); }

    // Top-level items carry internal id 0. A member of a group carries its group's row plus one,
    // so that 0 stays free: a member of group 2 gets id 3.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (!hasIndex(row, column, parent)) return QModelIndex();
        return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
    }
    // Reverses the id encoding of index: id 3 leads back to the top-level row 2, in column 0.
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == 0) return QModelIndex();
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent) const override {
        // When grouping, the top level holds one row per group; otherwise it holds the display
        // rows directly.
        if (!parent.isValid()) return int(Grouped() ? m_grid->m_groups.size() : m_grid->m_displayRows.size());
        if (!Grouped() || parent.internalId() != 0 || parent.column() != 0) return 0;
        // Only column 0 of a group row has children: its member rows, plus one extra row for the
        // group footer when group footers are shown.
        return int(m_grid->m_groups[size_t(parent.row())].second.size()) + (m_grid->m_groupFooters ? 1 : 0);
    }
    int columnCount(const QModelIndex&) const override { return int(m_visible.size()); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= int(m_visible.size())) return QVariant();
        return m_visible[size_t(section)].caption;
    }

    // The table row behind an index; -1 for group rows and group footers.
    int TableRow(const QModelIndex& index) const {
        // For a member index, the group comes from the internal id and the position from the row.
        // The row just past the members is the group footer and gives -1.
        if (!index.isValid()) return -1;
        if (!Grouped()) return m_grid->m_displayRows[size_t(index.row())];
        if (index.internalId() == 0) return -1;
        const std::vector<int>& rows = m_grid->m_groups[size_t(index.internalId() - 1)].second;
        return index.row() < int(rows.size()) ? rows[size_t(index.row())] : -1;
    }

    // Maps a table row back to its index through m_places. Rows filtered out, or row numbers past
    // the table, give an invalid index.
    QModelIndex IndexOfTableRow(int tableRow) const {
        if (tableRow < 0 || tableRow >= int(m_grid->m_places.size())) return QModelIndex();
        const TDataGrid::TPlace& place = m_grid->m_places[size_t(tableRow)];
        if (!Grouped()) return place.display < 0 ? QModelIndex() : index(place.display, 0, {});
        return place.group < 0 ? QModelIndex() : index(place.inGroup, 0, index(place.group, 0, {}));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return QVariant();
        const TGridColumn& column = m_visible[size_t(index.column())];
        // Group rows are caught before TableRow is asked, since TableRow also answers -1 for them.
        if (Grouped() && index.internalId() == 0) return GroupData(index, role);
        const int row = TableRow(index);
        if (row < 0) return GroupFooterData(index, column, role);
        // While the table's display updates are stopped it may hold fewer rows than the grid shows.
        if (!m_grid->m_table || row >= m_grid->m_table->RowCount()) return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            // Icon columns show only a picture and no text.
            return column.icon ? QVariant() : QVariant(m_grid->CellText(row, column));
        case Qt::DecorationRole:
            return column.icon ? QVariant(m_grid->IconFor(Value(row, column))) : QVariant();
        case Qt::TextAlignmentRole:
            // Numbers are right-aligned by the value's type, not by the column's format.
            return IsNumeric(Value(row, column)) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        case Qt::FontRole:
            return CellFont(row, column);
        case Qt::ToolTipRole:
            // A cell is marked when the column's mark field holds text for that row. The tooltip
            // shows markCaption followed by that text.
            return Marked(row, column) ? QVariant(column.markCaption + Mark(row, column)) : QVariant();
        case Qt::BackgroundRole:
            return column.background.isValid() ? QVariant(column.background) : QVariant();
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QString Mark(int row, const TGridColumn& column) const {
        const int field = column.markField.isEmpty() ? -1 : m_grid->m_table->FindField(column.markField);
        return field < 0 ? QString() : m_grid->m_table->RowValue(row, field).toString();
    }
    bool Marked(int row, const TGridColumn& column) const { return !Mark(row, column).isEmpty(); }
    // Returns no font unless the column is bold or the cell is marked. A marked cell is struck
    // out, in bold when the column is bold.
    QVariant CellFont(int row, const TGridColumn& column) const {
        if (!column.bold && !Marked(row, column)) return QVariant();
        QFont font = column.bold ? BoldFont() : QFont();
        font.setStrikeOut(Marked(row, column));
        return font;
    }
    QVariant Value(int row, const TGridColumn& column) const {
        const int field = m_grid->m_table->FindField(column.field);
        return field < 0 ? QVariant() : m_grid->m_table->RowValue(row, field);
    }
    static QFont BoldFont() {
        QFont font;
        font.setBold(true);
        return font;
    }
    // Only column 0 shows the group's text; it reads across the row because Rebuild spans the
    // first column of each group row.
    QVariant GroupData(const QModelIndex& index, int role) const {
        if (role == Qt::DisplayRole && index.column() == 0) return m_grid->m_groups[size_t(index.row())].first;
        if (role == Qt::BackgroundRole) return QColor(Qt::white);
        if (role == Qt::FontRole) return BoldFont();
        return QVariant();
    }
    // Group footers show the summary of this group for each column, bold and right-aligned.
    QVariant GroupFooterData(const QModelIndex& index, const TGridColumn& column, int role) const {
        const QString& group = m_grid->m_groups[size_t(index.internalId() - 1)].first;
        if (role == Qt::DisplayRole) return m_grid->GroupFooterText(group, column);
        if (role == Qt::FontRole) return BoldFont();
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }

    TDataGrid* m_grid;
    std::vector<TGridColumn> m_visible;
};

// The footer line under the grid: each column's summary, aligned with the column.
class TGridFooter : public QWidget {
public:
    TGridFooter(TDataGrid* grid, TGridModel* model) : QWidget(grid), m_grid(grid), m_model(model) {
        // Eight pixels taller than one line of the widget's font.
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        // Cells follow the header's section positions shifted by the viewport's x, so each total
        // stays under its column while the view scrolls sideways.
        const QHeaderView* header = m_grid->View()->header();
        const int offset = m_grid->View()->viewport()->x();
        const int visibleRight = offset + m_grid->View()->viewport()->width();
        for (int section = 0; section < int(m_model->Visible().size()); ++section) {
            const TGridColumn& column = m_model->Visible()[size_t(section)];
            // Columns without a summary, and sections the header hides, are left blank.
            if (column.footer == TSummaryKind::None || header->isSectionHidden(section)) continue;
            QRect cell(offset + header->sectionViewportPosition(section), 0, header->sectionSize(section), height());
            // A total whose column runs past the visible edge is shown whole at that edge.
            if (cell.left() < visibleRight && cell.right() >= visibleRight) cell.moveRight(visibleRight - 1);
            // Example for the edge case above: with the visible edge at 500 and a cell from 450 to
            // 569, moveRight(499) shifts the cell to 380…499, so the whole total is visible.
            painter.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, m_grid->FooterText(column));
        }
    }

private:
    TDataGrid* m_grid;
    TGridModel* m_model;
};

// ---------------------------------------------------------------------------------------------

TDataGrid::TDataGrid(QWidget* parent) : QWidget(parent) {
    // The object name is fixed, so the view can be found by name.
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("RACSDBTableView1"));
    m_model = new TGridModel(this);
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setIndentation(0);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses reach eventFilter before the view, which gives Return, Home/End and
    // typing-to-search their meaning here.
    m_view->installEventFilter(this);
    m_cards = new QListWidget(this);
    m_cards->setObjectName(QStringLiteral("Cards"));
    m_cards->setViewMode(QListView::IconMode);
    m_cards->setFlow(QListView::LeftToRight);
    m_cards->setWrapping(true);
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setSpacing(6);
    m_cards->setMovement(QListView::Static);
    m_cards->hide();
    // Choosing a card moves the view's current row by display position, and that in turn moves the
    // table through FollowViewCurrent.
    connect(m_cards, &QListWidget::currentRowChanged, this, [this](int index) { SetFocusedIndex(index); });
    m_footer = new TGridFooter(this, m_model);
    m_footer->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filterRow = new QWidget(this);
    m_filterRow->setObjectName(QStringLiteral("FilterRow"));
    m_filterRow->hide();
    layout->addWidget(m_filterRow);
    layout->addWidget(m_view);
    layout->addWidget(m_cards);
    layout->addWidget(m_footer);
    setFocusProxy(m_view);
    // The footer and the filter editors are both positioned from the header's sections, so both
    // are redrawn when a column is resized or the view scrolls sideways.
    connect(m_view->header(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->header(), &QHeaderView::sectionResized, this, [this] { PlaceFilterEditors(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceFilterEditors(); });
    connect(m_view->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        const std::vector<TGridColumn>& visible = m_model->Visible();
        if (!m_sortable || section < 0 || section >= int(visible.size())) return;
        const QString& field = visible[size_t(section)].field;
        // Clicking the sorted column while it is ascending sorts it descending. Any other click
        // sorts ascending, even on a descending column.
        const bool same = field.compare(m_sortField, Qt::CaseInsensitive) == 0;
        SetSortColumn(field, same && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_model->TableRow(index) >= 0) emit rowActivated();
    });
    // The view's current row drives the table's current row; the reverse direction is wired in
    // SetTable.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FollowViewCurrent(); });
}

TDataGrid::~TDataGrid() = default;

void TDataGrid::SetTable(TMemTable* table) {
    // Drops every connection from the previous table to this grid, so the old table's changes no
    // longer trigger rebuilds.
    if (m_table) disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table) {
        // Any change to the table rebuilds the whole display, since filters, order, groups and
        // summaries may all depend on it.
        connect(table, &TMemTable::tableReset, this, [this] { Rebuild(); });
        connect(table, &TMemTable::rowInserted, this, [this] { Rebuild(); });
        connect(table, &TMemTable::rowRemoved, this, [this] { Rebuild(); });
        connect(table, &TMemTable::rowChanged, this, [this] { Rebuild(); });
        connect(table, &TMemTable::currentChanged, this, &TDataGrid::FollowTableCurrent);
        // A destroyed table leaves no dangling pointer: the next rebuild sees no table and shows
        // no rows.
        connect(table, &QObject::destroyed, this, [this] { m_table = nullptr; });
    }
    Rebuild();
}

// Changes to the returned column show only after ApplyColumns or another rebuild, because the
// model works on copies made in Rebuild.
TGridColumn& TDataGrid::AddColumn(const QString& field, const QString& caption, int width) {
    TGridColumn column;
    column.field = field;
    column.caption = caption;
    column.width = width;
    m_columns.push_back(column);
    return m_columns.back();
}

TGridColumn* TDataGrid::Column(const QString& field) {
    for (TGridColumn& column : m_columns)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0) return &column;
    return nullptr;
}

std::vector<TGridColumn> TDataGrid::VisibleColumns() const {
    std::vector<TGridColumn> visible;
    // With no columns defined, every table field from index 1 on becomes a column captioned with
    // its field name.
    if (m_columns.empty() && m_table) {
        for (int field = 1; field < m_table->FieldCount(); ++field) {
            TGridColumn column;
            column.field = column.caption = m_table->FieldDef(field).name;
            visible.push_back(column);
        }
        return visible;
    }
    for (const TGridColumn& column : m_columns)
        if (column.visible) visible.push_back(column);
    return visible;
}

void TDataGrid::ApplyColumns() { Rebuild(); }

void TDataGrid::SetGroupField(const QString& field, bool groupFooters) {
    m_groupField = field;
    m_groupFooters = groupFooters;
    // Group members are indented by 8 pixels; without grouping, rows sit flush left.
    m_view->setIndentation(field.isEmpty() ? 0 : 8);
    Rebuild();
}

void TDataGrid::SetHeaderVisible(bool visible) { m_view->setHeaderHidden(!visible); }

void TDataGrid::SetGridLines(bool visible) {
    m_view->setStyleSheet(visible ? QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }")
                                  : QString());
}

void TDataGrid::SetFooterVisible(bool visible) { m_footer->setVisible(visible); }

void TDataGrid::SetRowsFitText(bool fit) {
    m_view->setWordWrap(fit);
    m_view->setTextElideMode(fit ? Qt::ElideNone : Qt::ElideRight);
    // Text that wraps makes rows of different heights, so uniform heights are turned off. This
    // also makes MoveViewTo take its slower path.
    m_view->setUniformRowHeights(!fit);
}

void TDataGrid::SetCardView(bool cards) {
    m_cardView = cards;
    m_view->setVisible(!cards);
    m_cards->setVisible(cards);
    setFocusProxy(cards ? static_cast<QWidget*>(m_cards) : m_view);
    // Rebuilding first matters: RebuildCards does nothing while the grid is stale, so a stale grid
    // would otherwise switch to an empty card list.
    EnsureCurrent();
    RebuildCards();
}

QString TDataGrid::CardText(int tableRow) const {
    QStringList lines;
    for (const TGridColumn& column : m_model->Visible())
        if (!column.icon) lines << column.caption + QStringLiteral(": ") + CellText(tableRow, column);
    return lines.join(QLatin1Char('\n'));
}

void TDataGrid::RebuildCards() {
    m_cards->clear();
    // Cards exist only in card view and only for rows already laid out.
    if (!m_cardView || m_stale) return;
    for (int row : m_displayRows) {
        auto* card = new QListWidgetItem(CardText(row), m_cards);
        card->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Height is the number of lines times the line height plus one, plus 12. Three columns
        // with a 15-pixel font give 3 × 16 + 12 = 60.
        card->setSizeHint(QSize(220, (m_cards->fontMetrics().height() + 1) * (CardText(row).count(QLatin1Char('\n')) + 1) + 12));
    }
}

// Brings a stale grid up to date before answering, which makes a hidden grid's rows readable.
const std::vector<int>& TDataGrid::DisplayRows() const {
    EnsureCurrent();
    return m_displayRows;
}

void TDataGrid::EnsureCurrent() const {
    // The const_cast lets const queries rebuild; passing true rebuilds even while the grid is
    // hidden.
    if (m_stale) const_cast<TDataGrid*>(this)->Rebuild(true);
}

void TDataGrid::showEvent(QShowEvent* event) {
    // Rebuilds a grid that was left stale while hidden, before it is painted.
    EnsureCurrent();
    QWidget::showEvent(event);
}

// Order matters in this method. Summaries are computed before column widths, because the fitting
// width measures the footer text. m_syncing covers the model reset so the view's reset current row
// cannot move the table; the view is then brought back to the table's row.
void TDataGrid::Rebuild(bool evenWhenHidden) {
    // A hidden page (a tab not shown) waits with the work until it is shown; meanwhile it holds no rows.
    m_stale = isHidden() && !evenWhenHidden;
    m_displayRows.clear();
    m_groups.clear();
    // An inactive table, or a stale grid, gives zero rows, so the grid shows nothing.
    const int rows = m_table && m_table->Active() && !m_stale ? m_table->RowCount() : 0;
    const int groupField = m_table && !m_groupField.isEmpty() ? m_table->FindField(m_groupField) : -1;
    // m_places has one entry per table row. Rows filtered out keep TPlace's default values.
    m_places.assign(size_t(rows), TPlace());
    std::vector<int> shown;
    shown.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) shown.push_back(row);
    // Filtering and sorting run before grouping, so rows inside each group keep the sorted order.
    FilterAndSort(shown);
    if (groupField < 0) {
        m_displayRows = std::move(shown);
    } else {
        QHash<QString, size_t> groupOf;
        for (int row : shown) {
            const QString group = m_table->RowValue(row, groupField).toString();
            auto found = groupOf.constFind(group);
            // Groups are first collected in the order their first row appears, keyed by the group
            // field's text.
            if (found == groupOf.cend()) {
                found = groupOf.insert(group, m_groups.size());
                m_groups.push_back({group, {}});
            }
            m_groups[*found].second.push_back(row);
        }
        const QCollator collator(QLocale{}); // the program's locale: Hungarian order of names
        // Because the sort is stable, groups that collate as equal keep the order in which they
        // first appeared.
        std::stable_sort(m_groups.begin(), m_groups.end(),
                         [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
        for (size_t group = 0; group < m_groups.size(); ++group) {
            const std::vector<int>& members = m_groups[group].second;
            for (size_t position = 0; position < members.size(); ++position) {
                m_places[size_t(members[position])].group = int(group);
                m_places[size_t(members[position])].inGroup = int(position);
            }
            m_displayRows.insert(m_displayRows.end(), members.begin(), members.end());
        }
    }
    // Display positions count through the groups in their sorted order. For example, with groups
    // of 2 and 3 rows, the first row of the second group gets position 2.
    for (size_t display = 0; display < m_displayRows.size(); ++display) m_places[size_t(m_displayRows[display])].display = int(display);
    m_syncing = true;
    const std::vector<TGridColumn> visible = VisibleColumns();
    m_model->Reset(visible);
    ComputeSummaries();
    m_fittedWidth = 0;
    for (size_t section = 0; section < visible.size(); ++section) {
        const int width = FittingColumnWidth(visible[section]);
        m_view->setColumnWidth(int(section), width);
        m_fittedWidth += width;
    }
    // Each group row spans all columns, so its caption is not cut to the first column's width.
    for (int group = 0; group < int(m_groups.size()); ++group) m_view->setFirstColumnSpanned(group, QModelIndex(), true);
    if (!m_groups.empty()) m_view->expandAll();
    BuildFilterRow();
    m_syncing = false;
    // Runs after m_syncing is cleared, because FollowTableCurrent returns early while it is set.
    FollowTableCurrent();
    RebuildCards();
    m_footer->update();
}

// Gives a flat list in display order: without grouping, just the rows; with grouping, a group
// line, its rows, and a footer line when group footers are shown.
std::vector<TDataGrid::TDisplayLine> TDataGrid::DisplayLines() const {
    EnsureCurrent();
    std::vector<TDisplayLine> lines;
    if (m_groupField.isEmpty()) {
        for (int row : m_displayRows) lines.push_back({TDisplayLine::Row, QString(), row});
        return lines;
    }
    for (const auto& [group, members] : m_groups) {
        lines.push_back({TDisplayLine::Group, group, -1});
        for (int row : members) lines.push_back({TDisplayLine::Row, group, row});
        if (m_groupFooters) lines.push_back({TDisplayLine::GroupFooter, group, -1});
    }
    return lines;
}

int TDataGrid::FocusedIndex() const {
    EnsureCurrent();
    const int row = m_model->TableRow(m_view->currentIndex());
    // Group rows, footer rows and no current index all give -1; otherwise the answer is a position
    // in DisplayRows.
    return row < 0 || row >= int(m_places.size()) ? -1 : m_places[size_t(row)].display;
}

void TDataGrid::SetFocusedIndex(int index) {
    if (index < 0 || index >= int(m_displayRows.size())) return;
    const QModelIndex target = m_model->IndexOfTableRow(m_displayRows[size_t(index)]);
    // Keeps the current column, so moving between rows does not jump back to the first column.
    const int column = qMax(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(target.siblingAtColumn(column));
}

void TDataGrid::FollowViewCurrent() {
    if (m_syncing || !m_table || !m_table->Active()) return;
    const int row = m_model->TableRow(m_view->currentIndex());
    // Group rows and footers have no table row. Choosing the row the table is already on does
    // nothing.
    if (row < 0 || row == m_table->CurrentRow()) return;
    m_syncing = true;
    try {
        // BeforeRowChange runs before the table moves, and may stop the move by throwing.
        if (BeforeRowChange) BeforeRowChange();
        m_table->MoveTo(row); // may post a row being edited, which its handler may refuse
    } catch (const std::exception&) {
        // m_syncing is cleared first so that FollowTableCurrent is not skipped; it puts the view
        // back on the row the table kept.
        m_syncing = false;
        FollowTableCurrent(); // the refusal was told by the handler; the focus stays on the row
        return;
    }
    m_syncing = false;
}

void TDataGrid::FollowTableCurrent() {
    // Nothing to follow without an active table on a row.
    if (m_syncing || !m_table || !m_table->Active() || m_table->CurrentRow() < 0) return;
    m_syncing = true;
    // A current row that is filtered out has no index, and then the view stays where it is.
    const QModelIndex target = m_model->IndexOfTableRow(m_table->CurrentRow());
    if (target.isValid()) MoveViewTo(target.siblingAtColumn(qMax(0, m_view->currentIndex().column())));
    m_syncing = false;
}

// Rows as tall as their text are measured one by one: the view measures every row between its top
// and a row it repaints. Letting go of the old row while it is in sight and scrolling before moving
// keeps that to a page, whatever the distance (the last of 100,000 rows after the first).
void TDataGrid::MoveViewTo(const QModelIndex& target) {
    // Only rows of varying height need this path. With uniform heights, setting the current index
    // directly is cheap.
    if (!m_view->uniformRowHeights()) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->clearSelection();
        m_view->scrollTo(target);
    }
    m_view->setCurrentIndex(target);
}

bool TDataGrid::MoveToEnd(const QKeyEvent& key) {
    const bool home = key.key() == Qt::Key_Home;
    // Home and End are handled here only without grouping; with groups they fall through to the
    // view. An empty list is also left to the view.
    if ((!home && key.key() != Qt::Key_End) || !m_groups.empty() || m_displayRows.empty()) return false;
    const QModelIndex target = m_model->IndexOfTableRow(home ? m_displayRows.front() : m_displayRows.back());
    if (!target.isValid()) return false;
    MoveViewTo(target.siblingAtColumn(qMax(0, m_view->currentIndex().column())));
    return true;
}

QString TDataGrid::CellText(int tableRow, const TGridColumn& column) const {
    const int field = m_table ? m_table->FindField(column.field) : -1;
    // A column whose field is not in the table, or a grid with no table, shows empty text.
    if (field < 0) return QString();
    return FormatDisplayValue(m_table->RowValue(tableRow, field), column.format);
}

// A result with empty text and no value means "no summary". Count counts every given row, empty
// cells included; Sum, Max and Average use only cells that hold a value.
TDataGrid::TSummary TDataGrid::Summary(const std::vector<int>& rows, const TGridColumn& column) const {
    TSummary summary{column.field, QString(), QVariant()};
    const int field = m_table ? m_table->FindField(column.field) : -1;
    if (field < 0 || column.footer == TSummaryKind::None) return summary;
    // Without a footer format, summaries show two decimals: a count of 3 reads as 3.00 in the
    // locale's notation.
    const QString format = column.footerFormat.isEmpty() ? QStringLiteral(",0.00") : column.footerFormat;
    const auto set = [&](double value, const QString& prefix = QString()) {
        summary.value = value;
        summary.text = prefix + FormatDisplayValue(value, format);
        return summary;
    };
    if (column.footer == TSummaryKind::Count) return set(double(rows.size()));
    double sum = 0, max = 0;
    int values = 0;
    for (int row : rows) {
        if (row >= m_table->RowCount()) continue; // the table moved on while its display updates were stopped
        const QVariant value = m_table->RowValue(row, field);
        if (!value.isValid()) continue;
        const double number = value.toDouble();
        // The first value seeds max, so all-negative columns get their true maximum rather than 0.
        max = values == 0 ? number : std::max(max, number);
        sum += number;
        ++values;
    }
    switch (column.footer) {
    case TSummaryKind::Sum:
        // A sum over no values is 0 and is still shown.
        return set(sum);
    case TSummaryKind::Max:
        return values ? set(max, QStringLiteral("Max ")) : summary;
    case TSummaryKind::Average:
        // Empty cells count neither in the sum nor in the divisor: values 2, 4 and an empty cell
        // give 6 / 2 = 3.
        return values ? set(sum / values, QStringLiteral("Átlag ")) : summary;
    case TSummaryKind::Count:
    case TSummaryKind::None:
        break;
    }
    return summary;
}

namespace {
// Fields are matched without regard to letter case. The first match is returned, or null when none
// matches.
const TDataGrid::TSummary* SummaryOfField(const std::vector<TDataGrid::TSummary>& summaries, const QString& field) {
    for (const TDataGrid::TSummary& summary : summaries)
        if (summary.field.compare(field, Qt::CaseInsensitive) == 0) return &summary;
    return nullptr;
}
} // namespace

// Worked example: a column 80 wide with a 50-pixel caption starts at 80. Content 500 wide is
// capped at the larger of the column width and 360, giving 360. Content 100 wide gives 114.
int TDataGrid::FittingColumnWidth(const TGridColumn& column) const {
    // Icon columns keep the width they were given.
    if (column.icon) return column.width;
    constexpr int kMeasuredRows = 200; // the rows first seen; measuring every row would slow large lists
    constexpr int kWidestForContent = 360;
    // The caption gets 16 pixels of room in the header's font, and the result is never narrower
    // than the column's own width.
    int width = std::max(column.width, m_view->header()->fontMetrics().horizontalAdvance(column.caption) + 16);
    QFont font = m_view->font();
    font.setBold(column.bold);
    const QFontMetrics metrics(font);
    int content = 0;
    // Only the first rows in display order are measured, so a wider cell further down may be cut.
    const size_t measured = std::min(m_displayRows.size(), size_t(kMeasuredRows));
    for (size_t index = 0; index < measured; ++index)
        content = std::max(content, metrics.horizontalAdvance(CellText(m_displayRows[index], column)));
    // The footer total is measured in bold, as TGridFooter paints it.
    if (column.footer != TSummaryKind::None) {
        QFont bold = m_view->font();
        bold.setBold(true);
        const TSummary* footer = SummaryOfField(m_footerSummaries, column.field);
        content = std::max(content, QFontMetrics(bold).horizontalAdvance(footer ? footer->text : QString()));
    }
    return std::max(width, std::min(content + 14, std::max(column.width, kWidestForContent)));
}

int TDataGrid::FittingWidth() const {
    EnsureCurrent();
    // Adds the scroll bar, both frames and 4 pixels to the column widths summed by the last
    // rebuild.
    return m_fittedWidth + m_view->verticalScrollBar()->sizeHint().width() + 2 * m_view->frameWidth() + 4;
}

void TDataGrid::ComputeSummaries() {
    m_footerSummaries.clear();
    m_groupSummaries.clear();
    for (const TGridColumn& column : m_model->Visible()) {
        if (column.footer == TSummaryKind::None) continue;
        m_footerSummaries.push_back(Summary(m_displayRows, column));
        // Group summaries are computed only when group footers are shown, and are kept per group
        // text.
        if (!m_groupFooters) continue;
        for (const auto& [group, members] : m_groups) m_groupSummaries[group].push_back(Summary(members, column));
    }
}

const TDataGrid::TSummary* TDataGrid::FooterSummary(const QString* group, const TGridColumn& column) const {
    EnsureCurrent();
    // A null group asks for the grid's footer; otherwise it asks for that group's footer, or null
    // for an unknown group.
    if (!group) return SummaryOfField(m_footerSummaries, column.field);
    const auto found = m_groupSummaries.constFind(*group);
    return found == m_groupSummaries.cend() ? nullptr : SummaryOfField(*found, column.field);
}

QString TDataGrid::FooterText(const TGridColumn& column) const {
    const TSummary* summary = FooterSummary(nullptr, column);
    return summary ? summary->text : QString();
}

QVariant TDataGrid::FooterValue(const TGridColumn& column) const {
    const TSummary* summary = FooterSummary(nullptr, column);
    return summary ? summary->value : QVariant();
}

QString TDataGrid::GroupFooterText(const QString& group, const TGridColumn& column) const {
    const TSummary* summary = FooterSummary(&group, column);
    return summary ? summary->text : QString();
}

QVariant TDataGrid::GroupFooterValue(const QString& group, const TGridColumn& column) const {
    const TSummary* summary = FooterSummary(&group, column);
    return summary ? summary->value : QVariant();
}

void TDataGrid::SetSortColumn(const QString& field, Qt::SortOrder order) {
    m_sortField = field;
    m_sortOrder = order;
    const std::vector<TGridColumn> visible = VisibleColumns();
    int section = -1;
    // When several visible columns show the field, the last one carries the sort indicator. With
    // none, the indicator is hidden, yet rows are still sorted by the field.
    for (size_t index = 0; index < visible.size(); ++index)
        if (visible[index].field.compare(field, Qt::CaseInsensitive) == 0) section = int(index);
    m_view->header()->setSortIndicatorShown(section >= 0);
    m_view->header()->setSortIndicator(section, order);
    Rebuild();
}

void TDataGrid::SetSortable(bool sortable) {
    m_sortable = sortable;
    m_view->header()->setSectionsClickable(sortable);
}

// The info text becomes the placeholder of the filter editors when they are next created.
void TDataGrid::SetFilterRowVisible(bool visible, const QString& infoText) {
    m_filterInfo = infoText;
    m_filterRow->setVisible(visible);
    // Hiding the filter row drops every filter, so no hidden filter keeps rows out of view.
    if (!visible) m_filters.clear();
    Rebuild();
}

void TDataGrid::SetFilterText(const QString& field, const QString& text) {
    // Filters are keyed by the upper-case field name, so "Name" and "NAME" share one filter.
    const QString key = field.toUpper();
    // Unchanged text does nothing, which avoids a rebuild for each textChanged that repeats the
    // current filter.
    if (m_filters.value(key) == text) return;
    // Empty text removes the filter rather than storing a filter that would match everything.
    if (text.isEmpty()) m_filters.remove(key);
    else m_filters.insert(key, text);
    Rebuild();
    // After a filter hides the table's current row, the table moves to the first row still shown.
    KeepCurrentShown();
}

QLineEdit* TDataGrid::FilterEditor(const QString& field) const {
    for (const auto& [name, editor] : m_filterEditors)
        if (name.compare(field, Qt::CaseInsensitive) == 0) return editor;
    return nullptr;
}

void TDataGrid::KeepCurrentShown() {
    // Nothing moves while the table is being edited, or when the filter leaves no row.
    if (!m_table || !m_table->Active() || m_table->InEditState() || m_displayRows.empty()) return;
    const int current = m_table->CurrentRow();
    // A current row that is still displayed stays current.
    if (current >= 0 && current < int(m_places.size()) && m_places[size_t(current)].display >= 0) return;
    try {
        if (BeforeRowChange) BeforeRowChange();
        m_table->MoveTo(m_displayRows.front());
    } catch (const std::exception&) {
        // the handler told why the row must stay
    }
}

// A row passes only when the cell text of every filtered field holds that filter's text, in any
// letter case. Matching uses the displayed text, so a money column can be filtered by "1
// 200,00"-style text.
bool TDataGrid::PassesFilters(int tableRow) const {
    for (auto filter = m_filters.cbegin(); filter != m_filters.cend(); ++filter) {
        const auto column = std::find_if(m_columns.begin(), m_columns.end(), [&](const TGridColumn& candidate) {
            return candidate.field.compare(filter.key(), Qt::CaseInsensitive) == 0;
        });
        // A filter on a field with no defined column still works, using a column with no format.
        TGridColumn fallback;
        fallback.field = filter.key();
        const QString text = CellText(tableRow, column == m_columns.end() ? fallback : *column);
        if (!text.contains(filter.value(), Qt::CaseInsensitive)) return false;
    }
    return true;
}

void TDataGrid::SortRows(std::vector<int>& rows) const {
    const int field = m_table && !m_sortField.isEmpty() ? m_table->FindField(m_sortField) : -1;
    if (field < 0) return;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const TFieldKind kind = m_table->FieldDef(field).kind;
    // Texts are compared through collator sort keys, made once per row before sorting rather than
    // at every comparison.
    if (kind == TFieldKind::String || kind == TFieldKind::Memo) {
        const QCollator collator(QLocale{}); // the program's locale: Hungarian order of names
        std::unordered_map<int, QCollatorSortKey> keys;
        for (int row : rows) keys.emplace(row, collator.sortKey(m_table->RowText(row, field)));
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int order = keys.at(a).compare(keys.at(b));
            return descending ? order > 0 : order < 0;
        });
        return;
    }
    // Empty cells come first, as the smallest values.
    const auto less = [&](int a, int b) {
        const QVariant first = m_table->RowValue(a, field), second = m_table->RowValue(b, field);
        // An empty cell sorts before a cell with a value, and two empty cells are equal. In
        // descending order the comparison is swapped, so empty cells come last.
        if (!first.isValid() || !second.isValid()) return !first.isValid() && second.isValid();
        return QVariant::compare(first, second) == QPartialOrdering::Less;
    };
    // The sort is stable, so rows with equal values keep their previous order: table order, after
    // filtering.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
}

void TDataGrid::FilterAndSort(std::vector<int>& rows) const {
    // Filters apply only when at least one is set; sorting always follows.
    if (!m_filters.isEmpty()) rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return !PassesFilters(row); }), rows.end());
    SortRows(rows);
}

void TDataGrid::BuildFilterRow() {
    // Editors are made and placed only while the filter row is shown. SetFilterRowVisible rebuilds
    // right after showing it, so the editors appear then.
    if (m_filterRow->isHidden()) return;
    const std::vector<TGridColumn>& visible = m_model->Visible();
    // The editors are remade only when the visible fields differ from the current ones, by count,
    // order or exact name. This keeps an editor that is being typed in alive across the rebuilds
    // its own text causes.
    bool same = visible.size() == m_filterEditors.size();
    for (size_t index = 0; same && index < visible.size(); ++index) same = visible[index].field == m_filterEditors[index].first;
    if (!same) {
        for (const auto& entry : m_filterEditors) delete entry.second;
        m_filterEditors.clear();
        for (const TGridColumn& column : visible) {
            auto* editor = new QLineEdit(m_filterRow);
            editor->setObjectName(QStringLiteral("Filter_") + column.field);
            editor->setPlaceholderText(m_filterInfo);
            // A new editor starts with the stored filter text. It is set before the signal is
            // connected, so it triggers no rebuild.
            editor->setText(m_filters.value(column.field.toUpper()));
            editor->setEnabled(!column.icon);
            const QString field = column.field;
            connect(editor, &QLineEdit::textChanged, this, [this, field](const QString& text) { SetFilterText(field, text); });
            editor->show();
            m_filterEditors.emplace_back(column.field, editor);
        }
        // The row is as tall as one editor, or zero when there are no columns.
        m_filterRow->setFixedHeight(m_filterEditors.empty() ? 0 : m_filterEditors.front().second->sizeHint().height());
    }
    PlaceFilterEditors();
}

void TDataGrid::PlaceFilterEditors() {
    if (m_filterRow->isHidden()) return;
    const QHeaderView* header = m_view->header();
    const int offset = m_view->viewport()->x();
    for (int section = 0; section < int(m_filterEditors.size()); ++section) {
        QLineEdit* editor = m_filterEditors[size_t(section)].second;
        // Each editor covers its column's header section, shifted by the viewport's offset, so it
        // moves with sideways scrolling.
        editor->setGeometry(offset + header->sectionViewportPosition(section), 0, header->sectionSize(section), m_filterRow->height());
    }
}

// Column 0 when the view has no current index.
int TDataGrid::FocusedColumn() const { return qMax(0, m_view->currentIndex().column()); }

bool TDataGrid::IncrementalSearch(const QString& text) {
    const std::vector<TGridColumn>& visible = m_model->Visible();
    if (visible.empty()) return false;
    // Searches the focused column, clamped to the last visible column.
    const TGridColumn& column = visible[size_t(std::min<int>(FocusedColumn(), int(visible.size()) - 1))];
    // Scans from the top each time, so the first row in display order whose text starts with the
    // typed text wins.
    for (size_t index = 0; index < m_displayRows.size(); ++index) {
        if (CellText(m_displayRows[index], column).startsWith(text, Qt::CaseInsensitive)) {
            SetFocusedIndex(int(index));
            return true;
        }
    }
    return false;
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Return and Enter are taken over only when something listens to rowActivated and a data
        // row is focused; otherwise the view handles them.
        const bool activates = isSignalConnected(QMetaMethod::fromSignal(&TDataGrid::rowActivated));
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && activates && FocusedIndex() >= 0) {
            emit rowActivated();
            return true;
        }
        if (MoveToEnd(*key)) {
            m_searchText.clear();
            return true;
        }
        // Backspace shortens the search and searches again. When the search becomes empty the
        // focus stays where it is.
        if (key->key() == Qt::Key_Backspace && !m_searchText.isEmpty()) {
            m_searchText.chop(1);
            if (!m_searchText.isEmpty()) IncrementalSearch(m_searchText);
            return true;
        }
        // A printable key without Ctrl or Alt extends the search. A key that finds nothing is
        // swallowed, and the text typed so far is kept.
        if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            const QString wanted = m_searchText + key->text();
            if (IncrementalSearch(wanted)) m_searchText = wanted;
            return true;
        }
        // Any other key ends the search and goes on to the view.
        m_searchText.clear();
    }
    return QWidget::eventFilter(watched, event);
}
