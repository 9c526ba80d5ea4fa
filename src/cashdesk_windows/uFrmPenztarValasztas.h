#pragma once
// The cash desk pick list: one row per currency with its latest closing. A cash desk never used
// can be chosen only after its opening closing.
#include "framework/uMintaValaszto.h"

class TFrmPenztarValasztas : public TMintaValaszto {
    Q_OBJECT
public:
    explicit TFrmPenztarValasztas(QWidget* parent = nullptr);
    void LoadList(const QString& parameter) override;
    bool CanSelect() override;
};
