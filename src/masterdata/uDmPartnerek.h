#pragma once
// The partners' data module: every save of a partner stores a new version, the current version of
// each partner is kept apart, and changes are logged.
#include "masterdata/uMintaAlapadatData.h"

class TDmPartnerek : public TMintaAlapadatDataVer {
    Q_OBJECT
public:
    TDmPartnerek(TMintaDm& module, const QString& user);

    bool CanPost() override;
    QString ValidationMessage() const override;
    int StoredVersion(const QString& key) override;
    bool WriteVersion(TFbTransaction& transaction, const QString& key, int version) override;
    QString FieldCaption(const QString& field) const override;
    // A chosen city written into the first or the second address while editing.
    void SetAddress1(const QString& city, const QString& postalCode);
    void SetAddress2(const QString& city, const QString& postalCode);

protected:
    void NewRecordDefaults() override;

private:
    void SetAddress(const QString& cityField, const QString& codeField, const QString& city, const QString& postalCode);
};
