#include "framework/uMintaFrmCommon.h"

#include "app/uToolMessage.h"
#include "app/uToolWorking.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "framework/uFrmKereses.h"
#include "framework/uToolExport.h"
#include "platform/uDataGrid.h"
#include "platform/uHelpViewer.h"

#include <algorithm>

#include <QApplication>

#include <algorithm>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

void PaintBackground(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

QWidget* MakeButtonBar(QWidget* parent, int height) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("PanelButton"));
    bar->setFixedHeight(height);
    PaintBackground(bar, QColor(207, 207, 207));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 6, 8, 6);
    return bar;
}

QWidget* DialogOwner() { return MessageMainWindow(); }

void HideBusyAfterDetails() { HideBusy(); }

QWidget* BuildGridWindow(QDialog* window, TMemTable& table, TDataGrid*& grid, int barHeight) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid = new TDataGrid(window);
    grid->setObjectName(QStringLiteral("RACS"));
    grid->SetTable(&table);
    layout->addWidget(grid, 1);
    QWidget* bar = MakeButtonBar(window, barHeight);
    layout->addWidget(bar);
    return bar;
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, const QColor& colour) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFlat(false);
    // At least the usual width; wider when the caption needs it (padding and the default frame included).
    button->setMinimumWidth(std::max(75, button->fontMetrics().horizontalAdvance(caption) + 32));
    if (colour.isValid()) {
        const QString text = colour.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080; "
                                             "padding: 4px 10px; } QPushButton:default { border: 2px solid #202020; }")
                                  .arg(colour.name(), text));
    }
    if (parent && parent->layout()) parent->layout()->addWidget(button);
    return button;
}

void OnClick(QPushButton* button, QObject* context, std::function<void()> action) {
    QObject::connect(button, &QPushButton::clicked, context, [action = std::move(action)] { RunGuarded(action); });
}

// ---------------------------------------------------------------------------------------------

TMintaFrmCommon::TMintaFrmCommon(QWidget* parent) : QDialog(parent) {
    PaintBackground(this, QColor(221, 221, 221));
    resize(696, 480);
    qApp->installEventFilter(this);
}

TMintaFrmCommon::~TMintaFrmCommon() { qApp->removeEventFilter(this); }

bool TMintaFrmCommon::FormKeyDown(int, Qt::KeyboardModifiers) { return false; }

bool TMintaFrmCommon::PreviewKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F1) {
        ShowHelpTopic(m_helpTopic);
        return true;
    }
    bool consumed = false;
    RunGuarded([&] { consumed = FormKeyDown(key, modifiers); });
    return consumed;
}

bool TMintaFrmCommon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    m_keyTarget = static_cast<QWidget*>(watched);
    const bool consumed = PreviewKey(key->key(), key->modifiers() & ~Qt::KeypadModifier);
    m_keyTarget = nullptr;
    return consumed;
}

// ---------------------------------------------------------------------------------------------

TMintaFrmDialog::TMintaFrmDialog(QWidget* parent) : TMintaFrmCommon(parent) {
    resize(567, 391);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BodyPanel = new QWidget(this);
    BodyPanel->setObjectName(QStringLiteral("BodyPanel"));
    PaintBackground(BodyPanel, QColor(221, 221, 221));
    layout->addWidget(BodyPanel, 1);
    PanelButton = MakeButtonBar(this, 42);
    static_cast<QHBoxLayout*>(PanelButton->layout())->addStretch();
    layout->addWidget(PanelButton);
    BtnRogzit = MakeButton(QStringLiteral("BtnRogzit"), QStringLiteral("Rögzít"), PanelButton, QColor(64, 128, 128));
    BtnRogzit->setDefault(true);
    BtnMegsem = MakeButton(QStringLiteral("BtnMegsem"), QStringLiteral("Mégsem"), PanelButton, QColor(255, 128, 128));
    connect(BtnMegsem, &QPushButton::clicked, this, &TMintaFrmDialog::reject);
}

void TMintaFrmDialog::reject() {
    QDialog::reject();
    RunGuarded([this] { AfterCancel(); });
}

// ---------------------------------------------------------------------------------------------

TMintaFrmDetails::TMintaFrmDetails(QWidget* parent) : TMintaFrmCommon(parent) {
    SetHelpTopic(107);
    setSizeGripEnabled(true);
    QWidget* bar = BuildGridWindow(this, MM, RACS, 41);
    static_cast<QHBoxLayout*>(bar->layout())->addStretch();
    Btnkivalaszt = MakeButton(QStringLiteral("Btnkivalaszt"), QStringLiteral("F7 Kiválaszt"), bar, QColor(64, 128, 128));
    BtnBezar = MakeButton(QStringLiteral("BtnBezar"), QStringLiteral("F8 Bezár"), bar);
    Btnkivalaszt->hide();
    connect(BtnBezar, &QPushButton::clicked, this, &QDialog::reject);
    OnClick(Btnkivalaszt, this, [this] {
        if (m_selectAction) m_selectAction();
    });
    RACS->setFocus();
}

void TMintaFrmDetails::SetSelectAction(std::function<void()> action) {
    m_selectAction = std::move(action);
    Btnkivalaszt->setVisible(bool(m_selectAction));
}

void TMintaFrmDetails::LoadSql(const QString& sql) {
    MM.DisableControls();
    const auto enable = qScopeGuard([this] { MM.EnableControls(); });
    MM.Close();
    dmMain->DatabaseModule().GetDbHelper().LoadIntoTable(sql, MM);
}

void TMintaFrmDetails::ExportList() { ExportGrid(*RACS); }

void TMintaFrmDetails::SearchNext() { SearchGrid(*RACS, MM, SearchField, SearchOptions, SearchDirection, SearchText); }

QString TMintaFrmDetails::RowsAsText() const { return GridAsText(*RACS); }

bool TMintaFrmDetails::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmCommon::FormKeyDown(key, modifiers)) return true;
    const bool ctrlAlone = modifiers == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_F8:
        BtnBezar->click();
        return true;
    case Qt::Key_F7:
        if (!Btnkivalaszt->isVisibleTo(this)) return false;
        Btnkivalaszt->click();
        return true;
    case Qt::Key_E:
        if (!ctrlAlone) return false;
        ExportList();
        return true;
    case Qt::Key_F:
        if (ctrlAlone) {
            if (dmMain) dmMain->ClearAllCaches();
            return true;
        }
        if (modifiers == Qt::AltModifier && !MM.InEditState()) {
            if (AskSearch(SearchText, SearchDirection, SearchOptions)) SearchNext();
            return true;
        }
        return false;
    case Qt::Key_C:
        if (!ctrlAlone) return false;
        QApplication::clipboard()->setText(RowsAsText());
        return true;
    default:
        return false;
    }
}
