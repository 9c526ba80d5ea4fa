#pragma once
// The list of the changes recorded for one record, newest first, with the chosen change's text.
#include "framework/uMintaFrmCommon.h"

class QPlainTextEdit;
class TDataGrid;

class TFrmValtozasLista : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmValtozasLista(QWidget* parent = nullptr);
    void Load(const QString& kind, const QString& key);
    static void ShowChanges(const QString& kind, const QString& key);

    TMemTable MM;
    TDataGrid* RACS;
    QPlainTextEdit* eMemo;

private:
    void ShowCurrentChange();
};
