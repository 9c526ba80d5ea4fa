/*
 * Each call loads the whole file into a list of lines and finds the section and key by
 * case-insensitive name. A write edits one line and writes the whole file back through QSaveFile.
 * The file is decoded as Windows-1250 or UTF-8, as the caller says. Its line ending is kept on
 * write: CRLF if the file contained any, otherwise LF.
 */
#include "platform/uIniFile.h"

#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

struct TIniText {
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
};

TIniText Load(const QString& path, TIniEncoding encoding) {
    TIniText text;
    QFile file(path);
    // An unreadable or missing file reads as empty. Reads then return false, and a write creates
    // the file.
    if (!file.open(QIODevice::ReadOnly)) return text;
    const QByteArray bytes = file.readAll();
    const QString content = encoding == TIniEncoding::Win1250 ? DecodeWin1250(bytes) : QString::fromUtf8(bytes);
    // A single CRLF anywhere makes the whole rewritten file use CRLF.
    if (content.contains(QStringLiteral("\r\n"))) text.lineEnd = QStringLiteral("\r\n");
    text.lines = content.split(QLatin1Char('\n'));
    for (QString& line : text.lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // A final line break leaves one empty element after split; it is dropped here and added back
    // by the write.
    if (!text.lines.isEmpty() && text.lines.last().isEmpty()) text.lines.removeLast();
    return text;
}

// The name is the text between '[' and the first ']', trimmed. For example, "[ Main ] ;x" gives
// "Main".
bool IsSectionLine(const QString& line, QString* name = nullptr) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.contains(QLatin1Char(']'))) return false;
    if (name) *name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the section's header line, or -1.
int FindSection(const QStringList& lines, const QString& section) {
    QString name;
    for (int i = 0; i < lines.size(); ++i)
        if (IsSectionLine(lines[i], &name) && SameName(name, section.trimmed())) return i;
    return -1;
}

// Index one past the section's last line.
int SectionEnd(const QStringList& lines, int header) {
    // A section ends at the next section header or at the end of the file.
    int i = header + 1;
    while (i < lines.size() && !IsSectionLine(lines[i])) ++i;
    return i;
}

// Index of the key's line inside the section, or -1.
int FindKey(const QStringList& lines, int header, const QString& key) {
    const int end = SectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i) {
        const QString trimmed = lines[i].trimmed();
        // Lines starting with ';' are comments and are never matched.
        if (trimmed.startsWith(QLatin1Char(';'))) continue;
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // A line starting with '=' has no key and is skipped. The first matching line in the
        // section wins. For example, "  Server = x" matches the key "server".
        if (equals > 0 && SameName(trimmed.left(equals).trimmed(), key.trimmed())) return i;
    }
    return -1;
}

QString ValueOfLine(const QString& line) {
    // The value is everything after the first '=', trimmed, with one pair of matching outer quotes
    // removed. For example, Name = "a b" reads as: a b.
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
    return quoted ? value.mid(1, value.size() - 2) : value;
}

} // namespace

bool IniFileRead(const QString& path, TIniEncoding encoding, const QString& section, const QString& key,
                 QString& value) {
    const TIniText text = Load(path, encoding);
    const int header = FindSection(text.lines, section);
    if (header < 0) return false;
    const int line = FindKey(text.lines, header, key);
    if (line < 0) return false;
    value = ValueOfLine(text.lines[line]);
    return true;
}

void IniFileWrite(const QString& path, TIniEncoding encoding, const QString& section, const QString& key,
                  const QString& value) {
    // A line break would start a line of its own in the file: another key, even another section.
    for (const QString* part : {&section, &key, &value})
        if (part->contains(QLatin1Char('\r')) || part->contains(QLatin1Char('\n')))
            throw EError(QStringLiteral("A(z) %1 beállítás értéke nem tartalmazhat sortörést, ezért nem került a(z) %2 fájlba.")
                             .arg(key.trimmed(), path));
    // The checks above run before anything is loaded, so a rejected call leaves the file
    // untouched.
    TIniText text = Load(path, encoding);
    // The key is trimmed; the value is written exactly as given. A read trims it again.
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    const int header = FindSection(text.lines, section);
    if (header < 0) {
        // A blank line separates the new section, unless the file is empty or already ends with a
        // blank line.
        if (!text.lines.isEmpty() && !text.lines.last().trimmed().isEmpty()) text.lines.append(QString());
        text.lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        text.lines.append(entry);
    } else if (const int line = FindKey(text.lines, header, key); line >= 0) {
        text.lines[line] = entry;
    } else {
        int insertAt = SectionEnd(text.lines, header);
        while (insertAt > header + 1 && text.lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        text.lines.insert(insertAt, entry);
    }
    const QString content = text.lines.join(text.lineEnd) + text.lineEnd;
    const QByteArray bytes = encoding == TIniEncoding::Win1250 ? EncodeWin1250(content) : content.toUtf8();

    // Creates any missing directories of the path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the original only on commit(). If any step
    // fails, the old file stays in place.
    QSaveFile file(path);
    // Settings name the database and its login: readable by their owner alone.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw EError(QStringLiteral("A beállítás nem írható a(z) %1 fájlba: %2").arg(path, file.errorString()));
}
