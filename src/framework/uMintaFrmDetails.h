#pragma once
// The read-only list window: a grid over a memory table with search, export, copy and an optional
// choice, used through its class operations.
#include "framework/uMintaFrmCommon.h"

class TMintaFrmDetails : public TMintaFrmCommon {
    Q_OBJECT
public:
    explicit TMintaFrmDetails(QWidget* parent = nullptr);

    virtual void LoadData(const QString& key) {}
    void LoadSql(const QString& sql);
    void ExportList();
    void SearchNext();
    // Gives Btnkivalaszt (and F7) an action; without one the button stays hidden.
    void SetSelectAction(std::function<void()> action);
    QString RowsAsText() const;

    TMemTable MM;
    TDataGrid* RACS;
    QPushButton* Btnkivalaszt;
    QPushButton* BtnBezar;

    QString SearchText;
    int SearchDirection = 0;
    int SearchOptions = 0;
    int SearchField = 2;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    std::function<void()> m_selectAction;
};

void HideBusyAfterDetails();

template <typename TList> void ExecuteDetails() {
    TList window(DialogOwner());
    window.LoadData(QString());
    window.exec();
}

template <typename TList> bool ExecuteDetailsWithKey(const QString& key) {
    struct THideBusy {
        ~THideBusy() { HideBusyAfterDetails(); }
    } hideBusy; // also when the load fails half-way
    TList window(DialogOwner());
    window.LoadData(key);
    return window.exec() == QDialog::Accepted;
}
