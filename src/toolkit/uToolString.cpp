#include "toolkit/uToolString.h"

#include "toolkit/uToolErrors.h"

#include <QLocale>

QString Abbreviate(const QString& text, int maxLength) {
    if (text.size() <= maxLength) return text;
    return (text.left(qMax(0, maxLength - 2)) + QStringLiteral("..")).left(qMax(0, maxLength));
}

QString RepeatChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement) {
    if (search.isEmpty()) return text;
    QString result = text;
    return result.replace(search, replacement, Qt::CaseSensitive);
}

QString LeftPart(const QString& text, int n) { return text.left(qMax(0, n)); }

QString RightPart(const QString& text, int n) { return text.right(qMax(0, n)); }

QString ZeroPad(qint64 value, int width) {
    QString digits = QString::number(value);
    if (digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return digits;
}

QString FormatMoney(double value) { return QLocale().toString(value, 'f', 2); }

QVariant ParseAmount(const QString& text) {
    QString compact = text.trimmed();
    if (compact.isEmpty()) return QVariant();
    compact.remove(QLocale().groupSeparator());
    compact.remove(QLatin1Char(' '));
    bool ok = false;
    double value = QLocale().toDouble(compact, &ok);
    if (!ok) value = QLocale::c().toDouble(QString(compact).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok) throw EError(QStringLiteral("Az összeg nem szám: „%1”").arg(text.trimmed()));
    return value;
}

QString FormatDocNumber(const QString& pattern, qint64 counter, const QDate& date) {
    const QString year = ZeroPad(date.year(), 4);
    QString result = pattern;
    result.replace(QStringLiteral("YYYY"), year);
    result.replace(QStringLiteral("YY"), year.right(2));
    for (int runLength = 14; runLength >= 4; --runLength) {
        const QString run(runLength, QLatin1Char('0'));
        if (result.contains(run)) {
            result.replace(run, ZeroPad(counter, runLength));
            return result.left(40);
        }
    }
    return (result + ZeroPad(counter, 6)).left(40);
}
