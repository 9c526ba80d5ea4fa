/*
 * Implements a pick list over one name column, fully described by a TNameListConfig: field,
 * captions, list SQL, insert SQL and delete prefix. The constructor defines the 40-character field
 * and its column, and hooks the new-item and delete actions. Loading reads the list through the
 * cache under the list SQL. Each successful add or delete forgets that cached list so the next
 * load reads the database again.
 */
#include "masterdata_windows/uFrmPenztarNevlista.h"

#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "framework/uFrmGconfirm.h"
#include "framework/uFrmInputStr.h"
#include "platform/widgets/uDataGrid.h"

TFrmPenztarNevlista::TFrmPenztarNevlista(const TNameListConfig& config, QWidget* parent)
    : TMintaValaszto(parent), m_config(config) {
    setWindowTitle(config.caption);
    resize(268, height());
    MM.AddField(config.field, TFieldKind::String, 40);
    RACS->AddColumn(config.field, config.columnCaption, 227);
    RACS->ApplyColumns();
    SetNewItemAction([this] { AskNewName(); });
    OnDeleteItem = [this] { AskDelete(); };
}

void TFrmPenztarNevlista::LoadList(const QString&) { LoadFromCache(m_config.listSql); }

void TFrmPenztarNevlista::AskNewName() {
    EnsureOpen(&MM);
    QString name;
    // The 40-character input limit matches the field size.
    if (InputString(name, m_config.inputLabel, false, 40, QString())) AddName(name);
}

void TFrmPenztarNevlista::AddName(const QString& typed) {
    const QString name = typed.trimmed();
    EnsureOpen(&MM);
    // An existing row with the same name becomes current and nothing is inserted.
    if (MM.Locate(m_config.field, name)) return;
    MM.Append();
    MM.SetValue(m_config.field, name);
    MM.Post();
    // The row is posted to MM first, so the insert statement takes its values from MM's current
    // record. If the insert throws, the row is removed and the exception passes on.
    try {
        DataModule().ExecForRecord(&MM, m_config.insertSql);
    } catch (...) {
        RemoveCurrentRow(&MM); // refused: the list stays as the database has it
        throw;
    }
    ForgetCachedList(m_config.listSql);
}

void TFrmPenztarNevlista::AskDelete() {
    if (ConfirmDelete(QString())) DeleteCurrent();
}

void TFrmPenztarNevlista::DeleteCurrent() {
    // Does nothing when the list is closed or empty.
    if (!MM.Active() || MM.IsEmpty()) return;
    // The database row is deleted first, using the quoted name. MM loses the row only after that
    // statement returns.
    DataModule().GetDbHelper().ExecOrFail({m_config.deletePrefix + Quote(MM.Value(m_config.field).toString())});
    MM.Delete();
    ForgetCachedList(m_config.listSql);
}
