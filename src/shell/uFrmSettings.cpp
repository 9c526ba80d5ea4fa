/*
 * Builds the modal settings dialog. One tab holds the default city and postcode, and a second tab
 * holds the company fields from the kCompanyFields table. AddTextField registers each edit in
 * m_textFields, and the edit's object name is the key of its name=value line in the shared
 * settings record. Execute builds the window, and Prepare fills the fields from a freshly read
 * record and carries every other line unchanged. Save checks the texts and stores the field lines
 * followed by the carried lines. Rögzít stays disabled when the record could not be read.
 */
#include "shell/uFrmSettings.h"

#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolErrors.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The help topic the window shows.
constexpr int kSettingsHelpTopic = 104;
// The height every edit on both tabs shares.
constexpr int kFieldHeight = 21;

// One company row: name becomes the edit's object name and so its key in the record; top is its y
// position in pixels; width is the edit's width.
struct TCompanyField {
    const char* name;
    const char* label;
    int top;
    int width;
};

// The company data in the order they are printed.
const TCompanyField kCompanyFields[] = {
    {"eNEV1", "Cégneve (1)", 8, 473},           {"eNEV2", "Cégneve(2)", 40, 473},
    {"eCIM1", "Cég címe(1)", 72, 473},          {"eCIM2", "Cég cme(2)", 104, 473},
    {"eADOSZAM", "Adószám", 136, 241},          {"eBANKSZAMLASZAM", "Bankszámlaszám", 170, 241},
    {"eELERHETOSEG1", "Elérhetőség(1)", 206, 473}, {"eELERHETOSEG2", "Elérhetőség(2)", 240, 473},
};

// Widgets here are placed by absolute geometry, not layouts. The company labels pass an empty
// name.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}
} // namespace

// The dialog has a fixed 642×487 size. lapok fills it above the button bar.
TFrmSettings::TFrmSettings(QWidget* parent) : TMintaFrmCommon(parent) {
    setWindowTitle(QStringLiteral("Beálítások"));
    SetHelpTopic(kSettingsHelpTopic);
    setFixedSize(642, 487);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lapok = new QTabWidget(this);
    lapok->setObjectName(QStringLiteral("lapok"));
    lap4 = new QWidget;
    lap4->setObjectName(QStringLiteral("lap4"));
    lapok->addTab(lap4, QStringLiteral("Pelbanor beállítások"));
    cxGroupBox2 = new QGroupBox(QStringLiteral("Házikassza"), lap4);
    cxGroupBox2->setObjectName(QStringLiteral("cxGroupBox2"));
    cxGroupBox2->setGeometry(8, 8, 617, 409);
    cxLabel25 = MakeLabel(cxGroupBox2, QStringLiteral("cxLabel25"), QStringLiteral("Alapértelmezett város/ irányítószám"),
                          QRect(20, 206, 300, 17));
    // Registered before the company fields, so their lines come first in the stored record. The
    // city takes at most 40 characters and the postcode 5.
    eDEFVAROS = AddTextField(cxGroupBox2, QStringLiteral("eDEFVAROS"), QStringLiteral("Alapértelmezett város"),
                             QRect(88, 224, 129, kFieldHeight), 40);
    eDEFIRSZ = AddTextField(cxGroupBox2, QStringLiteral("eDEFIRSZ"), QStringLiteral("Alapértelmezett irányítószám"),
                            QRect(216, 224, 57, kFieldHeight), 5);
    BuildCompanyTab();
    layout->addWidget(lapok, 1);

    PanelButton = MakeButtonBar(this, 41);
    static_cast<QHBoxLayout*>(PanelButton->layout())->addStretch(); // the buttons sit at the right
    BtnRogzit = MakeButton(QStringLiteral("BtnRogzit"), QStringLiteral("Rögzít"), PanelButton);
    BtnBezar = MakeButton(QStringLiteral("BtnBezar"), QStringLiteral("Bezár"), PanelButton);
    // A hidden child of the button bar that only mirrors m_carried.
    eMEMO = new QPlainTextEdit(PanelButton);
    eMEMO->setObjectName(QStringLiteral("eMEMO"));
    eMEMO->hide();
    layout->addWidget(PanelButton);
    OnClick(BtnRogzit, this, [this] { Save(); });
    OnClick(BtnBezar, this, [this] { close(); });
}

TFrmSettings::~TFrmSettings() { DropSettingsRecord(); }

void TFrmSettings::BuildCompanyTab() {
    lap2 = new QWidget;
    lap2->setObjectName(QStringLiteral("lap2"));
    lapok->addTab(lap2, QStringLiteral("Cégadatok"));
    // These pointers must stay in the same order and number as kCompanyFields: the i-th row's edit
    // is stored through the i-th pointer.
    QLineEdit** edits[] = {&eNEV1, &eNEV2, &eCIM1, &eCIM2, &eADOSZAM, &eBANKSZAMLASZAM, &eELERHETOSEG1, &eELERHETOSEG2};
    int at = 0;
    for (const TCompanyField& field : kCompanyFields) {
        const QString label = QString::fromUtf8(field.label);
        // The label sits 2 px below its edit's top so the two texts line up.
        MakeLabel(lap2, QString(), label, QRect(8, field.top + 2, 126, 17));
        *edits[at++] = AddTextField(lap2, QString::fromLatin1(field.name), label,
                                    QRect(136, field.top, field.width, kFieldHeight));
    }
    cxLabel14 = MakeLabel(lap2, QStringLiteral("cxLabel14"),
                          QStringLiteral("Bizonylatokon ebben a sorrendben jelennek meg a felvitt adatok."),
                          QRect(136, 266, 473, 39));
    cxLabel14->setWordWrap(true);
}

QLineEdit* TFrmSettings::AddTextField(QWidget* parent, const QString& name, const QString& caption, QRect geometry,
                                      int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    // A maxLength of 0 or less keeps QLineEdit's own limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    m_textFields.push_back(TTextField{edit, caption});
    return edit;
}

void TFrmSettings::Execute() {
    // The window lives on the stack, and exec runs it modally under DialogOwner().
    TFrmSettings window(DialogOwner());
    window.Prepare();
    window.exec();
}

void TFrmSettings::Prepare() {
    lapok->setCurrentIndex(0);
    // Both are cleared so a repeated Prepare does not carry the same lines twice.
    eMEMO->clear();
    m_carried.clear();
    DropSettingsRecord(); // what another workstation stored since an earlier read (a printout) shows
    m_recordRead = LoadSettingsRecord(dmMain->DatabaseModule());
    // On failure the error is shown, Rögzít stays disabled and the fields are left empty.
    BtnRogzit->setEnabled(m_recordRead);
    if (!m_recordRead) {
        ShowError(QStringLiteral("A beállítások nem olvashatók be, ezért most nem rögzíthetők:\r") + LoadFailure(), this);
        return;
    }
    for (const QString& line : SettingsLines(dmMain->DatabaseModule()))
        if (!line.trimmed().isEmpty()) ShowLine(line);
    eMEMO->setPlainText(m_carried.join(QLatin1Char('\n')));
}

void TFrmSettings::ShowLine(const QString& line) {
    const TSettingLine setting = SplitSettingLine(line);
    // A named line whose name matches a field fills that field; "eNEV1=…" fills eNEV1. An unnamed
    // or unmatched line is carried verbatim. When a name appears twice, the later line's value
    // stays in the field.
    if (QLineEdit* field = setting.named ? FieldNamed(setting.name) : nullptr) {
        field->setText(setting.value);
        return;
    }
    m_carried << line;
}

QLineEdit* TFrmSettings::FieldNamed(const QString& name) const {
    for (const TTextField& field : m_textFields)
        if (field.edit->objectName().compare(name, Qt::CaseInsensitive) == 0) return field.edit;
    return nullptr;
}

QStringList TFrmSettings::RecordLines() const {
    QStringList lines;
    // One name=text line per field, in registration order, followed by the carried lines.
    for (const TTextField& field : m_textFields) lines << field.edit->objectName() + QLatin1Char('=') + field.edit->text();
    return lines + m_carried;
}

void TFrmSettings::Save() {
    // Checked again here although the button is disabled, since Save can be called directly.
    if (!m_recordRead) {
        ShowError(QStringLiteral("A beállítások nem olvashatók be, ezért most nem rögzíthetők."), this);
        return;
    }
    QList<QPair<QString, QString>> shown;
    // Each field is checked under its caption, so the report can name the field; the carried lines
    // are checked together as one entry.
    for (const TTextField& field : m_textFields) shown.append({field.caption, field.edit->text()});
    shown.append({QStringLiteral("További beállítások"), m_carried.join(QLatin1Char('\n'))});
    const QString report = CodePageReport(shown);
    // A non-empty report is shown and nothing is stored.
    if (!report.isEmpty()) {
        ShowError(report, this);
        return;
    }
    try {
        StoreSettingsRecord(dmMain->DatabaseModule(), RecordLines());
    } catch (const EError& error) {
        // A store that fails is reported and the window stays open with its texts.
        ShowError(QStringLiteral("Hiba az adatok rögzitése közben!\r") + error.Message(), this);
        return;
    }
    ShowInfo(QStringLiteral("Adatok sikeresen tárolva lettek!"), this);
}
