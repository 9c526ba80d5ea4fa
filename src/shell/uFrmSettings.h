#pragma once
// The settings window: the default city of new partners and the company data printed on vouchers,
// edited together as the shared settings record. Its class operations read the record without the
// window being open.
#include "framework/uMintaFrmCommon.h"
#include "settings/uSettings.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

class TFrmSettings : public TMintaFrmCommon, public TSettingsStore {
    Q_OBJECT
public:
    explicit TFrmSettings(QWidget* parent = nullptr);
    ~TFrmSettings() override; // drops the kept record

    static void Execute();
    // Opens on the first tab with the fields filled from the record; a record that cannot be read
    // is said and "Rögzít" is refused.
    void Prepare();
    // "Rögzít": stores the fields and the carried lines as the newest record; the window stays open.
    void Save();

    QTabWidget* lapok;
    QWidget* lap4;
    QWidget* lap2;
    QGroupBox* cxGroupBox2;
    QLabel* cxLabel25;
    QLineEdit* eDEFVAROS;
    QLineEdit* eDEFIRSZ;
    QLineEdit* eNEV1;
    QLineEdit* eNEV2;
    QLineEdit* eCIM1;
    QLineEdit* eCIM2;
    QLineEdit* eADOSZAM;
    QLineEdit* eBANKSZAMLASZAM;
    QLineEdit* eELERHETOSEG1;
    QLineEdit* eELERHETOSEG2;
    QLabel* cxLabel14;
    QWidget* PanelButton;
    QPushButton* BtnRogzit;
    QPushButton* BtnBezar;
    QPlainTextEdit* eMEMO; // the record's lines that belong to no field of the window, kept hidden

private:
    struct TTextField {
        QLineEdit* edit;
        QString caption; // names the field in messages
    };

    QLineEdit* AddTextField(QWidget* parent, const QString& name, const QString& caption, QRect geometry,
                            int maxLength = 0);
    void BuildCompanyTab();
    QLineEdit* FieldNamed(const QString& name) const;
    void ShowLine(const QString& line);
    QStringList RecordLines() const;

    std::vector<TTextField> m_textFields; // in creation order, the order of the stored lines
    // The lines eMEMO shows, carried exactly as read: its editor would turn a no-break space into a
    // blank and split a line at a carriage return.
    QStringList m_carried;
    bool m_recordRead = false;
};
