#pragma once
// Every stored version of one record, newest first, one card per version.
#include "framework/uMintaFrmDetails.h"

class TFrmVerzioMegjelenito : public TMintaFrmDetails {
    Q_OBJECT
public:
    explicit TFrmVerzioMegjelenito(QWidget* parent = nullptr);
    static void ShowVersions(const QString& versionsSql);
};
