#pragma once
// The shared settings of the program, kept in the database as one record of name=value lines (the
// company data printed on vouchers, the default city of new partners), and the key-value table
// TBPARAM, read from the book handed in. One copy of the record is kept for the process; it is read
// again after it was dropped or when it is asked of another attachment.
#include <QString>
#include <QStringList>

class TMintaDm;

struct TCegInfo {
    QString Nev1;
    QString Nev2;
    QString Cim1;
    QString Cim2;
    QString Adoszam;
    QString Bankszamlaszam;
    QString Elerhetoseg1;
    QString Elerhetoseg2;
};

struct TVaros {
    QString Irsz;
    QString Varos;
};

// One line of the record split at its first "=": the name and the value; no name without a "=".
struct TSettingLine {
    QString name;
    QString value;
    bool named = false;
};
TSettingLine SplitSettingLine(const QString& line);

// The record's text as stored in ADATOK: "%" and control characters other than line breaks become
// %XX (hexadecimal code), everything else stays readable.
QString EncodeSettingsText(const QString& text);
// Undoes EncodeSettingsText; throws EError for a "%" not followed by two hexadecimal digits.
QString DecodeSettingsText(const QString& stored);

class TSettingsStore {
public:
    // Reads the record unless a copy is kept. False when it could not be read (the reason in
    // LoadFailure()); reading is then tried again on the next use.
    static bool LoadSettingsRecord(TMintaDm& book);
    static QString LoadFailure();
    // The value of the first line named so (letter case ignored), or empty.
    static QString GetSetting(TMintaDm& book, const QString& name);
    static TCegInfo GetCompanyInfo(TMintaDm& book);
    static TVaros GetDefaultCity(TMintaDm& book);
    // The value of a TBPARAM key; empty when the key is missing.
    static QString GetParam(TMintaDm& book, const QString& key);

    // The kept record's lines (empty when it could not be read).
    static QStringList SettingsLines(TMintaDm& book);
    // Keeps the lines as the record (when they differ from it) and inserts them as the newest row.
    // Throws EError when the row could not be stored (the kept record is the new one even then) or
    // when a newer record was stored since the kept one was read (the kept record stays as it was).
    static void StoreSettingsRecord(TMintaDm& book, const QStringList& lines);
    static void DropSettingsRecord();
};
