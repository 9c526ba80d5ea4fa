/*
 * Holds two small modal dialogs on the shared dialog frame. The first is a one-line input whose
 * Rögzít button accepts only a non-blank value that CodePageReport returns no text for. The second
 * is a list that can only be closed and shows a text line by line. InputString and ShowList build,
 * set up and run them.
 */
#include "framework/uFrmInputStr.h"

#include "appcore/uToolMessage.h"
#include "toolkit/uToolCodepage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

TFrmInputStr_::TFrmInputStr_(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Adatbekérés"));
    resize(313, 112); // grows to what the label and field need in this system's font
    auto* body = new QVBoxLayout(BodyPanel);
    body->setContentsMargins(8, 8, 8, 4);
    cxLabel1 = new QLabel(QStringLiteral("Kérem adja meg a következő adatot:"), BodyPanel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    eAdat = new QLineEdit(BodyPanel);
    eAdat->setObjectName(QStringLiteral("eAdat"));
    body->addWidget(cxLabel1);
    body->addWidget(eAdat);
    OnClick(BtnRogzit, this, [this] { Store(); });
    eAdat->setFocus();
}

void TFrmInputStr_::Setup(const QString& value, const QString& label, bool upper, int maxLength, const QString& caption) {
    if (!label.isEmpty()) cxLabel1->setText(label);
    if (!caption.isEmpty()) setWindowTitle(caption);
    if (maxLength > 0) eAdat->setMaxLength(maxLength);
    if (upper) {
        // textEdited fires only on the user's edits, not on setText, so rewriting the text here
        // does not loop; setText moves the cursor to the end, so it is put back afterwards.
        connect(eAdat, &QLineEdit::textEdited, this, [this](const QString& text) {
            const int cursor = eAdat->cursorPosition();
            eAdat->setText(text.toUpper());
            eAdat->setCursorPosition(cursor);
        });
    }
    eAdat->setText(upper ? value.toUpper() : value);
}

void TFrmInputStr_::Store() {
    // Works on the trimmed value: a blank one is refused with its own message; otherwise the label
    // and value go to CodePageReport, and any text it returns becomes the refusal.
    const QString refusal = Value().isEmpty() ? QStringLiteral("Kérem adja meg egy értéket!") : CodePageReport({{cxLabel1->text(), Value()}});
    if (refusal.isEmpty()) {
        accept();
        return;
    }
    ShowError(refusal, this);
    eAdat->setFocus(); // the text stays for correcting, the cursor in it
}

QString TFrmInputStr_::Value() const { return eAdat->text().trimmed(); }

bool InputString(QString& value, const QString& label, bool upper, int maxLength, const QString& caption) {
    TFrmInputStr_ dialog(DialogOwner());
    dialog.Setup(value, label, upper, maxLength, caption);
    if (dialog.exec() != QDialog::Accepted) return false;
    // On cancel the caller's value is left as it was.
    value = dialog.Value();
    return true;
}

TToolListBox::TToolListBox(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Lista"));
    resize(348, 352);
    auto* layout = new QVBoxLayout(BodyPanel);
    layout->setContentsMargins(8, 8, 8, 8);
    ListBox = new QListWidget(BodyPanel);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    layout->addWidget(ListBox);
    // Only the renamed cancel button remains, so the list can only be closed.
    BtnRogzit->hide();
    BtnMegsem->setText(QStringLiteral("Bezár"));
}

void TToolListBox::Setup(const QString& text, const QString& caption, bool red) {
    if (red) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x80));
        setPalette(colours);
    }
    if (!caption.isEmpty()) setWindowTitle(caption);
    // CRLF is tried before the single characters, so a Windows line ending makes one break and not
    // an extra empty line.
    ListBox->addItems(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    // Wide enough for the longest line, within reason.
    constexpr int kFrame = 60, kWidest = 900;
    // The width never drops below the current 348 or exceeds 900: a hint of 500 gives 560, one of
    // 200 keeps 348, one of 1200 gives 900.
    resize(std::clamp(ListBox->sizeHintForColumn(0) + kFrame, width(), kWidest), height());
}

void ShowList(const QString& text, const QString& caption, bool red) {
    TToolListBox dialog(DialogOwner());
    dialog.Setup(text, caption, red);
    dialog.exec();
}
