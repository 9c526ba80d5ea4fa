#pragma once
// The titles and the cost centres: plain lists of names, each a pick list in which F2 adds a name
// and Ctrl+Del deletes one. One window class, configured per list.
#include "framework/uMintaValaszto.h"
#include "masterdata/uNevlistak.h"


class TFrmPenztarNevlista : public TMintaValaszto {
    Q_OBJECT
public:
    TFrmPenztarNevlista(const TNameListConfig& config, QWidget* parent);
    void LoadList(const QString& parameter) override;
    // Adds the name (trimmed); a name listed with exactly the same letters is only moved to.
    void AddName(const QString& name);
    // Deletes the current name from the database and the list.
    void DeleteCurrent();
    const TNameListConfig& Config() const { return m_config; }

private:
    void AskNewName();
    void AskDelete();
    TNameListConfig m_config;
};

class TFrmPenztarJogcimek : public TFrmPenztarNevlista {
    Q_OBJECT
public:
    explicit TFrmPenztarJogcimek(QWidget* parent = nullptr) : TFrmPenztarNevlista(TitleList(), parent) {}
};

class TFrmPenztarKoltseghely : public TFrmPenztarNevlista {
    Q_OBJECT
public:
    explicit TFrmPenztarKoltseghely(QWidget* parent = nullptr) : TFrmPenztarNevlista(CostCentreList(), parent) {}
};
