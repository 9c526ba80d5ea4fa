#pragma once
// The list of the changes recorded for one record, newest first, with the chosen change's text.
#include "framework/uFrmVerzioMegjelenito.h"
#include "framework/uMintaFrmCommon.h"

class QPlainTextEdit;
class TDataGrid;

class TFrmValtozasLista : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmValtozasLista(QWidget* parent = nullptr);
    // The stored text names the fields by their database names; it is shown with their captions.
    void Load(const QString& kind, const QString& key, const TFieldCaptions& captions);
    static void ShowChanges(const QString& kind, const QString& key, const TFieldCaptions& captions);

    TMemTable MM;
    TDataGrid* RACS;
    QPlainTextEdit* eMemo;

private:
    void ShowCurrentChange();
    TFieldCaptions m_captions;
};
