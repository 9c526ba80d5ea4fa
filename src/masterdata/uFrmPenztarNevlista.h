#pragma once
// The titles and the cost centres: plain lists of names, each a pick list in which F2 adds a name
// and Ctrl+Del deletes one. One window class, configured per list.
#include "framework/uMintaValaszto.h"

struct TNameListConfig {
    QString caption;
    QString field;
    QString columnCaption;
    QString listSql;
    QString inputLabel;
    QString insertSql;
    QString deletePrefix;
};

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
    static TNameListConfig Titles();
    explicit TFrmPenztarJogcimek(QWidget* parent = nullptr) : TFrmPenztarNevlista(Titles(), parent) {}
};

class TFrmPenztarKoltseghely : public TFrmPenztarNevlista {
    Q_OBJECT
public:
    static TNameListConfig CostCentres();
    explicit TFrmPenztarKoltseghely(QWidget* parent = nullptr) : TFrmPenztarNevlista(CostCentres(), parent) {}
};
