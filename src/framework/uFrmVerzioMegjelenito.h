#pragma once
// Every stored version of one record, newest first, one card per version.
#include "framework/uMintaFrmDetails.h"

#include <functional>

// A field's caption as its window shows it.
using TFieldCaptions = std::function<QString(const QString& field)>;

class TFrmVerzioMegjelenito : public TMintaFrmDetails {
    Q_OBJECT
public:
    explicit TFrmVerzioMegjelenito(QWidget* parent = nullptr);
    // The cards name the fields by their captions.
    void LoadVersions(const QString& versionsSql, const TFieldCaptions& captions);
    static void ShowVersions(const QString& versionsSql, const TFieldCaptions& captions);
};
