/*
 * Builds the partner window and connects it to its data module. BuildHeader, BuildPage and
 * BuildGrid create the name editors, the address, contact, tax and note editors and the partner
 * grid. Only after that does the constructor attach the TDmPartnerek module and bind the editors,
 * because both steps need the editors to exist. The city chooser can be opened with F5 on a
 * postal-code or city editor, or with that editor's button. It writes the chosen city and postal
 * code through the data module only while a record is being edited, then refreshes the binder so
 * the editors show the new values.
 */
#include "masterdata_windows/uFrmPartnerek.h"

#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "masterdata/uDmPartnerek.h"
#include "masterdata_windows/uFrmVAROS.h"
#include "platform/widgets/uButtonEdit.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uWebLink.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace {

// Help context number of this window, handed to SetHelpTopic in the constructor.
constexpr int kHelpTopic = 140;
// Marks the required partner name editor (ePNEVE1) with a yellow background and a red border.
const QString kRequiredLook = QStringLiteral("QLineEdit { background-color: #F5F58D; border: 1px solid red; }");
const QString kCityLook = QStringLiteral("QLineEdit { background-color: #96D8F1; }");

// Creates an editor at a fixed height of 21 pixels. TButtonEdit takes its object name in its
// constructor, while other editor types get it through setObjectName. The if constexpr makes sure
// only the branch matching TEditor is compiled.
template <typename TEditor = QLineEdit> TEditor* Editor(const QString& name, QWidget* parent, int left, int top, int width) {
    TEditor* editor;
    if constexpr (std::is_same_v<TEditor, TButtonEdit>) editor = new TButtonEdit(name, parent);
    else {
        editor = new TEditor(parent);
        editor->setObjectName(name);
    }
    editor->setGeometry(left, top, width, 21);
    return editor;
}

// With no width, the label keeps its natural size and is only moved to left/top. With a width, it
// gets that fixed width. A height as well turns on word wrap inside a box of that height; without
// a height it stays one line of its size-hint height.
QLabel* Caption(const QString& text, QWidget* parent, int left, int top, int width = 0, int height = 0) {
    auto* label = new QLabel(text, parent);
    if (width > 0) {
        label->setWordWrap(height > 0);
        label->setGeometry(left, top, width, height > 0 ? height : label->sizeHint().height());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        label->move(left, top);
    }
    return label;
}

// The mark of a partner with information attached.
QIcon InfoIcon() {
    // Draws a 14×14 antialiased blue disc with a bold white "i" on a transparent background.
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x30, 0x70, 0xC0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("i"));
    return QIcon(picture);
}

} // namespace

TFrmPartnerek::TFrmPartnerek(QWidget* parent, const QString& parameter) : TMintaAlapadatView(parent) {
    setWindowTitle(QStringLiteral("Partnerek"));
    SetHelpTopic(kHelpTopic);
    BuildHeader();
    BuildPage();
    BuildGrid();
    // Needs ePNEVE1 to exist, so it must follow the Build calls. BindEditors comes after it
    // because it binds to the module attached here.
    AttachDataModule(TMintaAlapadatData::Instance<TDmPartnerek>(dmMain->DatabaseModule(), dmMain->UserName(), parameter), ePNEVE1, ePNEVE1);
    BindEditors();
    setFixedSize(837, 516);
    // The fixed width is 837, so the right pane gets what is left after the left pane's 289 and
    // the handle. For example, a 5-pixel handle leaves 837 − 289 − 5 = 543.
    cxSplitter->setSizes({289, 837 - 289 - cxSplitter->handleWidth()});
    // The postal-code button and the city button of one address open the same chooser.
    connect(eIRSZ1, &TButtonEdit::buttonClicked, this, [this] { RunGuarded([this] { ChooseCity1(); }); });
    connect(eVAROS1, &TButtonEdit::buttonClicked, this, [this] { RunGuarded([this] { ChooseCity1(); }); });
    connect(eIRSZ2, &TButtonEdit::buttonClicked, this, [this] { RunGuarded([this] { ChooseCity2(); }); });
    connect(eVAROS2, &TButtonEdit::buttonClicked, this, [this] { RunGuarded([this] { ChooseCity2(); }); });
    connect(eWEBOLDAL, &TButtonEdit::buttonClicked, this, [this] { RunGuarded([this] { OpenWebAddress(); }); });
}

// Data() is the module attached in the constructor, which is a TDmPartnerek; the static_cast
// depends on that.
TDmPartnerek& TFrmPartnerek::Partners() const { return static_cast<TDmPartnerek&>(Data()); }

void TFrmPartnerek::BuildHeader() {
    Caption(QStringLiteral("Partner neve"), HeaderPanel, 8, 8);
    ePNEVE1 = Editor(QStringLiteral("ePNEVE1"), HeaderPanel, 120, 8, 417);
    ePNEVE1->setStyleSheet(kRequiredLook);
    ePNEVE2 = Editor(QStringLiteral("ePNEVE2"), HeaderPanel, 120, 32, 417);
}

void TFrmPartnerek::BuildPage() {
    QWidget* page = Lap1;
    Caption(QStringLiteral("Cím(1)  Irsz/Város/utca kapucsengő"), page, 8, 8, 97, 49);
    eIRSZ1 = Editor<TButtonEdit>(QStringLiteral("eIRSZ1"), page, 120, 6, 73);
    eVAROS1 = Editor<TButtonEdit>(QStringLiteral("eVAROS1"), page, 200, 6, 336);
    eCIM1 = Editor(QStringLiteral("eCIM1"), page, 120, 27, 313);
    Caption(QStringLiteral("Cím(2)  Irsz/Város/utca kapucsengő"), page, 8, 55, 97, 50);
    eIRSZ2 = Editor<TButtonEdit>(QStringLiteral("eIRSZ2"), page, 120, 53, 73);
    eVAROS2 = Editor<TButtonEdit>(QStringLiteral("eVAROS2"), page, 200, 53, 336);
    eCIM2 = Editor(QStringLiteral("eCIM2"), page, 120, 74, 313);
    Caption(QStringLiteral("Telefon/Mobil"), page, 8, 103, 97);
    eTELEFON = Editor(QStringLiteral("eTELEFON"), page, 120, 102, 192);
    eMOBIL = Editor(QStringLiteral("eMOBIL"), page, 314, 102, 222);
    Caption(QStringLiteral("Email/Fax"), page, 8, 125, 97);
    eEMAIL = Editor(QStringLiteral("eEMAIL"), page, 120, 124, 192);
    eFAX = Editor(QStringLiteral("eFAX"), page, 314, 124, 222);
    // A zero-width space lets the long caption break after the slash.
    Caption(QStringLiteral("Adószám/\u200BBankszámlaszám"), page, 8, 147, 134, 30);
    eADOSZAM = Editor(QStringLiteral("eADOSZAM"), page, 144, 154, 113);
    BtnAdoszamEllenor = new QPushButton(QStringLiteral("EU Ellenőr"), page);
    BtnAdoszamEllenor->setObjectName(QStringLiteral("BtnAdoszamEllenor"));
    BtnAdoszamEllenor->setGeometry(258, 155, 53, 19);
    BtnAdoszamEllenor->setEnabled(false);
    // A 9-pixel font lets the caption fit the 53×19 button.
    QFont small = BtnAdoszamEllenor->font();
    small.setPixelSize(9);
    BtnAdoszamEllenor->setFont(small);
    eBANKSZAMLASZAM = Editor(QStringLiteral("eBANKSZAMLASZAM"), page, 314, 154, 222);
    Caption(QStringLiteral("Partner internet linkje"), page, 7, 189);
    eWEBOLDAL = Editor<TButtonEdit>(QStringLiteral("eWEBOLDAL"), page, 167, 188, 369);
    eWEBOLDAL->Button()->setToolTip(QStringLiteral("Megnyitás a böngészőben"));
    Caption(QStringLiteral("Megjegyzés"), page, 9, 226);
    eMEGJ = Editor(QStringLiteral("eMEGJ"), page, 119, 227, 417);
    Caption(QStringLiteral("Megjegyzés (nyomtatott, minden vevő bizonylaton,számlán,szállítólevélen fel lesz tüntetve)"), page, 8, 249, 528);
    eBMEGJ = Editor(QStringLiteral("eBMEGJ"), page, 119, 269, 417);
    eKAPU1 = Editor(QStringLiteral("eKAPU1"), page, 432, 27, 104);
    eKAPU2 = Editor(QStringLiteral("eKAPU2"), page, 432, 74, 104);
    // The static_casts give the initializer list one element type. The four city editors get the
    // blue look and the F5 hint that FormKeyDown handles.
    for (QLineEdit* city : {static_cast<QLineEdit*>(eIRSZ1), static_cast<QLineEdit*>(eVAROS1), static_cast<QLineEdit*>(eIRSZ2),
                            static_cast<QLineEdit*>(eVAROS2)}) {
        city->setStyleSheet(kCityLook);
        city->setToolTip(QStringLiteral("F5 - város kiválasztása"));
    }
    // Click focus only: Tab skips these editors.
    for (QWidget* skipped : std::initializer_list<QWidget*>{eEMAIL, eFAX, eWEBOLDAL, eMEGJ, eBMEGJ, eKAPU1, eKAPU2})
        skipped->setFocusPolicy(Qt::ClickFocus);
    // Chains setTabOrder over neighbouring pairs, so Tab runs through the array from the partner
    // name to the bank account.
    QWidget* order[] = {ePNEVE1, ePNEVE2, eIRSZ1, eVAROS1, eCIM1, eIRSZ2, eVAROS2, eCIM2, eTELEFON, eMOBIL, eADOSZAM, eBANKSZAMLASZAM};
    for (size_t index = 1; index < std::size(order); ++index) setTabOrder(order[index - 1], order[index]);
}

void TFrmPartnerek::BuildGrid() {
    RACS->AddColumn(QStringLiteral("PNEVE1"), QStringLiteral("Partner neve"), 140);
    // The INFO column shows an icon instead of text; the provider below chooses it.
    TGridColumn& info = RACS->AddColumn(QStringLiteral("INFO"), QStringLiteral("In."), 20);
    info.icon = true;
    RACS->AddColumn(QStringLiteral("VAROS1"), QStringLiteral("Város"), 60);
    RACS->AddColumn(QStringLiteral("TELEFON"), QStringLiteral("Telefon"), 50);
    RACS->AddColumn(QStringLiteral("ADOSZAM"), QStringLiteral("Adószám"), 60);
    RACS->AddColumn(QStringLiteral("BANKSZAMLASZAM"), QStringLiteral("Bankszámla"), 70);
    const QIcon mark = InfoIcon();
    // The icon is drawn once and captured. A cell holding "T" shows it; any other value shows an
    // empty icon.
    RACS->SetIconProvider([mark](const QVariant& value) { return value.toString() == QStringLiteral("T") ? mark : QIcon(); });
    RACS->SetSortColumn(QStringLiteral("PNEVE1"));
}

// Opens the city list with the editor's current city text as the starting place.
void TFrmPartnerek::ChooseCity(bool second) {
    QLineEdit* cityEditor = second ? eVAROS2 : eVAROS1;
    QString city = cityEditor->text();
    QString postalCode;
    // Nothing is written when the list is cancelled or the record is not being edited. The chosen
    // city is still remembered by TFrmVAROS::ChooseCity.
    if (!TFrmVAROS::ChooseCity(city, postalCode) || !Data().IsEditing()) return;
    if (second) Partners().SetAddress2(city, postalCode);
    else Partners().SetAddress1(city, postalCode);
    // The address was set through the data module, not the editors, so the binder must reload
    // them.
    Binder.Refresh();
}

void TFrmPartnerek::ChooseCity1() { ChooseCity(false); }

void TFrmPartnerek::ChooseCity2() { ChooseCity(true); }

void TFrmPartnerek::OpenWebAddress() { OpenWebLink(eWEBOLDAL->text()); }

// F5 with no modifier keys is handled only on the four city/postal editors, and true is returned
// then. F5 on any other widget returns false without reaching the base class. All other keys go to
// TMintaAlapadatView.
bool TFrmPartnerek::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5 && modifiers == Qt::NoModifier) {
        QWidget* target = KeyTarget();
        if (target == eIRSZ1 || target == eVAROS1) ChooseCity1();
        else if (target == eIRSZ2 || target == eVAROS2) ChooseCity2();
        else return false;
        return true;
    }
    return TMintaAlapadatView::FormKeyDown(key, modifiers);
}

void ShowPartners() {
    QString key, name;
    // The chosen key and name are not used; the window is opened for maintaining the list.
    ChooseRecord<TFrmPartnerek>(key, name);
}
