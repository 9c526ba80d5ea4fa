#include "framework/uFileDialogs.h"

#include "appcore/uToolMessage.h"
#include "ui/uMessageBoxes.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeView>

#include <array>

namespace {

// The columns of Qt's detail view of the files.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kModifiedColumn = 3;

// Qt's file list writes sizes and dates in the system's locale, which is C (English month names) on a
// machine set up without one; the program's own locale is used instead, as everywhere else.
class TProgramLocaleFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kModifiedColumn) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

};

struct TDialogLook {
    const char* title;
    const char* filter;
    const char* suffix; // added when the user names a file without one
    bool save;
    bool askBeforeReplacing = true;
};

const TDialogLook& LookOf(TFileDialog dialog) {
    static const TDialogLook looks[] = {
        {"Exportálás", "Excel formátum (*.xlsx);;Szöveges állomány (*.txt);;XML formátum (*.xml);;HTML formátum (*.htm)", "", true},
        {"Exportálás CSV-fájlba", "CSV \";\"-vel tagolt adatok (*.csv)", "csv", true},
        {"Exportálás XML-fájlba", "XML-fájl (*.xml)", "xml", true},
        {"Adatok átvétele fájlból", "XML file (*.xml);;CSV file (*.csv)", "", false},
        {"Adatbázis mentése", "Firebird-adatbázismentés (*.fbk)", "fbk", true},
        {"Visszatöltendő mentés", "Firebird-adatbázismentés (*.fbk);;Minden fájl (*)", "", false},
        {"A visszatöltött adatbázis új fájlja", "Firebird-adatbázis (*.gdb *.fdb)", "gdb", true},
        {"Adatbázis megnyitása", "Firebird-adatbázis (*.gdb *.fdb);;Minden fájl (*)", "", false},
        {"Az új, üres adatbázis fájlja", "Firebird-adatbázis (*.gdb *.fdb)", "gdb", true},
        // Whether an existing file is replaced depends on the format chosen: the caller asks.
        {"Exportálás", "", "", true, false},
        {"Nyomtatási kép mentése", "Pelbanor nyomtatási kép (*.pbn)", "pbn", true},
        {"Nyomtatási kép megnyitása", "Pelbanor nyomtatási kép (*.pbn);;Minden fájl (*)", "", false},
    };
    return looks[int(dialog)];
}

constexpr size_t kDialogs = 12;
constexpr QSize kDialogSize(820, 480);

std::array<std::function<QString()>, kDialogs>& Choosers() {
    static std::array<std::function<QString()>, kDialogs> choosers;
    return choosers;
}

// "PDF-fájl (*.pdf)" gives "pdf".
QString FirstSuffix(const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star < 0) return QString();
    const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ )]")), star);
    return filter.mid(star + 2, end < 0 ? -1 : end - star - 2);
}

QString AskUser(TFileDialog dialog, const QString& offered, const QStringList& filters) {
    const TDialogLook& look = LookOf(dialog);
    const QString filter = filters.isEmpty() ? QString::fromUtf8(look.filter) : filters.join(QStringLiteral(";;"));
    QFileDialog box(MessageMainWindow(), QString::fromUtf8(look.title), offered, filter);
    box.setAcceptMode(look.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(look.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A native dialog would speak the desktop's language; Qt's own one speaks the program's.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setProxyModel(new TProgramLocaleFiles(&box));
    box.resize(kDialogSize);
    // Qt's default column widths cut the Hungarian type names and dates short.
    if (auto* details = box.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column : {kSizeColumn, kTypeColumn, kModifiedColumn})
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    box.setOption(QFileDialog::DontConfirmOverwrite, !look.askBeforeReplacing);
    box.setDefaultSuffix(filters.isEmpty() ? QString::fromLatin1(look.suffix) : FirstSuffix(filters.first()));
    if (!filters.isEmpty())
        QObject::connect(&box, &QFileDialog::filterSelected, &box,
                         [&box](const QString& chosen) { box.setDefaultSuffix(FirstSuffix(chosen)); });
    return box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty() ? box.selectedFiles().first() : QString();
}

} // namespace

bool ChooseFile(TFileDialog dialog, QString& fileName, const QStringList& filters) {
    const std::function<QString()>& chooser = Choosers()[size_t(dialog)];
    const QString chosen = chooser ? chooser() : AskUser(dialog, fileName, filters);
    if (chosen.isEmpty()) return false;
    fileName = chosen;
    return true;
}

void SetFileChooser(TFileDialog dialog, std::function<QString()> chooser) { Choosers()[size_t(dialog)] = std::move(chooser); }
