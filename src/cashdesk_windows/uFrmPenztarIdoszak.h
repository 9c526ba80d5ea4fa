#pragma once
// The periods of a cash desk: one row per closing and a last row for the open period.
#include "framework/uMintaValaszto.h"

class TFrmPenztarIdoszak : public TMintaValaszto {
    Q_OBJECT
public:
    explicit TFrmPenztarIdoszak(QWidget* parent = nullptr);
    // The parameter is the cash desk code.
    void LoadList(const QString& parameter) override;
};
