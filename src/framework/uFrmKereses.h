#pragma once
// The search dialog and the grid search it drives; the search texts confirmed so far are shared by
// every window of the run.
#include "framework/uMintaFrmCommon.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QRadioButton;
class TDataGrid;

enum TSearchOption { SearchMatchCase = 1, SearchSoundAlike = 2, SearchWordStart = 4, SearchAllFields = 8 };

// Where a search starts: at the first row, or from the current row forward or backward.
enum TSearchDirection : int { kSearchFromStart = 0, kSearchForward = 1, kSearchBackward = 2 };

class TFrmKereses : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmKereses(QWidget* parent = nullptr);

    // Fills the dialog from a window's search settings (text, direction, option bits).
    void Load(const QString& text, int direction, int options);
    QString Text() const;
    int Direction() const;
    int Options() const;

    QComboBox* eMit;
    QCheckBox* eParam[4];
    QRadioButton* eIrany[3];

private:
    void TextChanged();
};

// True when the user pressed "Keres"; only then are the arguments changed.
bool AskSearch(QString& text, int& direction, int& options);
// Moves the grid's focused row to the next match; "Keresett szöveg nem található!" when there is none.
bool SearchGrid(TDataGrid& grid, TMemTable& table, int fieldPosition, int options, int direction, const QString& text);

// The search memory of the run.
QStringList& SearchHistory();
QString& LastSearchText();

// The Soundex code (a letter and three digits) as a number, for sound-alike comparison.
int SoundCode(const QString& text);
