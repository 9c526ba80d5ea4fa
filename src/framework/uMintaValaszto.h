#pragma once
// The generic pick list: a small modal list from which the user picks one row with F7, Enter or a
// double click; the value is the row's first data field. And the generic new-item dialog.
#include "framework/uMintaFrmCommon.h"

class TDbMemTableCache;
class TMintaDm;

class TMintaValaszto : public TMintaFrmCommon {
    Q_OBJECT
public:
    explicit TMintaValaszto(QWidget* parent = nullptr);

    virtual void LoadList(const QString& parameter) {}
    void LoadFromCache(const QString& sql);
    virtual TDbMemTableCache& ListCache();
    virtual QString SelectedValue();
    virtual void AfterLoad() {}
    virtual void BeforeSelect() {}
    virtual TMintaDm& DataModule();
    virtual bool CanSelect() { return true; }

    // Closes with OK when there is a row to choose and CanSelect allows it.
    void Select();
    // Gives "F2 Új..." an action; without one the button stays hidden and F2 does nothing.
    void SetNewItemAction(std::function<void()> action);
    // Loads the list for the parameter and runs AfterLoad.
    void Load(const QString& parameter);

    static void ForgetCachedList(const QString& sql);

    TMemTable MM;
    TDataGrid* RACS;
    QPushButton* BtnUj;
    QPushButton* Btnkivalaszt;
    QPushButton* BtnMegsem;
    QString ParameterText;
    std::function<void()> OnDeleteItem;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    std::function<void()> m_newItemAction;
};

// True and the chosen value when the user picked a row; false and the value untouched otherwise.
template <typename TList> bool Choose(const QString& parameter, QString& value) {
    TList list(DialogOwner());
    list.Load(parameter);
    if (list.exec() != QDialog::Accepted) return false;
    value = list.SelectedValue();
    return true;
}

template <typename TList> void ExecuteList() {
    TList list(DialogOwner());
    list.Load(QString());
    list.exec();
}

class TMintaValasztoUj : public TMintaFrmCommon {
    Q_OBJECT
public:
    explicit TMintaValasztoUj(QWidget* parent = nullptr);
    virtual bool Validate() { return true; }
    // "F3 Rögzít": commits the edit in progress, then closes with OK when Validate allows.
    void Store();

    QWidget* BasePanel;
    QPushButton* BtnRogzit;
    QPushButton* BtnMegsem;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
};
