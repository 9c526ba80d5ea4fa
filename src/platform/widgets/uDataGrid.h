#pragma once
// The data grid every window uses: a read-only view over an in-memory table with captioned,
// formatted columns, footer summaries, grouping (groups always expanded, optionally a footer per
// group), an icon column, rows that grow to fit their text and incremental search.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QListWidget;
class QTreeView;
class TMemTable;
class TGridModel;
class TGridFooter;

enum class TSummaryKind { None, Sum, Count, Max, Average };

struct TGridColumn {
    QString field;
    QString caption;
    int width = 80;
    QString format; // ",0.00", ",0.0000", "yyyy.mm.dd." or empty for the field's own form
    bool visible = true;
    bool bold = false;
    QColor background;
    bool icon = false; // drawn by the grid's icon provider instead of text
    // A row whose mark field is not empty shows this cell struck through, the caption and the
    // mark in its tooltip.
    QString markField;
    QString markCaption;
    TSummaryKind footer = TSummaryKind::None;
    QString footerFormat;
};

// A value in a display format such as ",0.00" (grouped, two decimals) or "yyyy.mm.dd.".
QString FormatDisplayValue(const QVariant& value, const QString& format);

class TDataGrid : public QWidget {
    Q_OBJECT
public:
    using TIconProvider = std::function<QIcon(const QVariant&)>;

    struct TDisplayLine {
        enum Kind { Group, Row, GroupFooter } kind;
        QString group;
        int tableRow; // for rows
    };

    // A footer's text and the number behind it.
    struct TSummary {
        QString field;
        QString text;
        QVariant value;
    };

    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    void SetTable(TMemTable* table);
    TMemTable* Table() const { return m_table; }

    TGridColumn& AddColumn(const QString& field, const QString& caption, int width = 80);
    void ClearColumns() { m_columns.clear(); }
    TGridColumn* Column(const QString& field);
    const std::vector<TGridColumn>& Columns() const { return m_columns; }
    // The columns shown; without definitions, every field of the table but the row number.
    std::vector<TGridColumn> VisibleColumns() const;
    // Call after changing column definitions.
    void ApplyColumns();

    void SetGroupField(const QString& field, bool groupFooters = false);
    const QString& GroupField() const { return m_groupField; }
    void SetHeaderVisible(bool visible);
    void SetGridLines(bool visible);
    void SetFooterVisible(bool visible);
    void SetRowsFitText(bool fit);
    // Shows every row as a card of "caption: value" lines instead of the table.
    void SetCardView(bool cards);
    bool CardView() const { return m_cardView; }
    QString CardText(int tableRow) const;
    void SetIconProvider(TIconProvider provider) { m_iconProvider = std::move(provider); }
    QIcon IconFor(const QVariant& value) const { return m_iconProvider ? m_iconProvider(value) : QIcon(); }

    // Runs before a click or key moves the table to another row; an exception keeps the row (an
    // editor beside the grid hands over what was typed into it here).
    std::function<void()> BeforeRowChange;

    // The width that shows every column whole, frame and vertical scroll bar included.
    int FittingWidth() const;

    QTreeView* View() const { return m_view; }
    QListWidget* Cards() const { return m_cards; }

    // Table rows in the order the grid shows them.
    const std::vector<int>& DisplayRows() const;
    std::vector<TDisplayLine> DisplayLines() const;
    int FocusedIndex() const; // position in DisplayRows; -1 when no row is focused
    void SetFocusedIndex(int index);

    QString CellText(int tableRow, const TGridColumn& column) const;
    QString FooterText(const TGridColumn& column) const;
    QString GroupFooterText(const QString& group, const TGridColumn& column) const;
    // The number behind a footer's text (invalid where the column has none), for exports.
    QVariant FooterValue(const TGridColumn& column) const;
    QVariant GroupFooterValue(const QString& group, const TGridColumn& column) const;
    // What the grid shows, in a word: a tab's caption, the name of an exported sheet.
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QString& Caption() const { return m_caption; }
    // Rows in the order of one column; with sorting on, a click on a caption sorts by that column and
    // a second click turns the order. Texts follow the program's collation (Hungarian order).
    void SetSortColumn(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void SetSortable(bool sortable);
    const QString& SortField() const { return m_sortField; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    // A row of boxes over the columns, one per column; what is typed into one narrows the rows shown
    // at once to those whose cell contains it (without regard to case).
    void SetFilterRowVisible(bool visible, const QString& infoText = QString());
    void SetFilterText(const QString& field, const QString& text);
    QLineEdit* FilterEditor(const QString& field) const;
    // Jumps to the first row whose focused column starts with the text (without regard to case).
    bool IncrementalSearch(const QString& text);
    const QString& SearchText() const { return m_searchText; }

signals:
    void rowActivated(); // double click or Enter on a row

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TGridModel;
    void Rebuild(bool evenWhenHidden = false);
    // A grid on a hidden page is rebuilt when it is shown or asked about its rows.
    void EnsureCurrent() const;
    void FollowTableCurrent();
    void FollowViewCurrent();
    void MoveViewTo(const QModelIndex& target);
    // Home and End (with or without Ctrl) to the first or last row of an ungrouped list.
    bool MoveToEnd(const QKeyEvent& key);
    TSummary Summary(const std::vector<int>& rows, const TGridColumn& column) const;
    // The group's summary of the column; the whole grid's without a group.
    const TSummary* FooterSummary(const QString* group, const TGridColumn& column) const;
    // Footer and group-footer texts, worked out once per rebuild rather than on every repaint.
    void ComputeSummaries();
    // The column's given width taken as the least: wide enough for its caption and what it shows.
    int FittingColumnWidth(const TGridColumn& column) const;
    int FocusedColumn() const;

    TMemTable* m_table = nullptr;
    std::vector<TGridColumn> m_columns;
    QString m_groupField;
    bool m_groupFooters = false;
    TIconProvider m_iconProvider;
    std::vector<int> m_displayRows;
    std::vector<std::pair<QString, std::vector<int>>> m_groups;
    struct TPlace {
        int display = -1; // position in m_displayRows
        int group = -1;   // group index when grouped
        int inGroup = -1; // position inside the group
    };
    std::vector<TPlace> m_places; // per table row
    std::vector<TSummary> m_footerSummaries;
    QHash<QString, std::vector<TSummary>> m_groupSummaries; // per group
    void RebuildCards();
    // Leaves out the rows the filter row rejects and puts the rest in the sort column's order.
    void FilterAndSort(std::vector<int>& rows) const;
    bool PassesFilters(int tableRow) const;
    void SortRows(std::vector<int>& rows) const;
    void BuildFilterRow();
    void PlaceFilterEditors();
    // After the filter changed: a current row no longer shown gives way to the first one shown.
    void KeepCurrentShown();

    QTreeView* m_view;
    QListWidget* m_cards;
    bool m_cardView = false;
    TGridModel* m_model;
    TGridFooter* m_footer;
    QString m_searchText;
    bool m_syncing = false;
    bool m_stale = false;
    QString m_caption;
    int m_fittedWidth = 0; // the columns' widths as the last rebuild set them
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortable = false;
    QHash<QString, QString> m_filters; // field in upper case -> text
    QWidget* m_filterRow = nullptr;
    QString m_filterInfo;
    std::vector<std::pair<QString, QLineEdit*>> m_filterEditors; // per visible column
};
