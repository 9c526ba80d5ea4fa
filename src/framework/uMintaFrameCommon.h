#pragma once
// Embeddable frames: the common frame and the voucher-frame base with its program-wide registry.
#include "platform/uMemTable.h"

#include <QFrame>

#include <functional>
#include <optional>

class TMintaFrameCommon : public QFrame {
    Q_OBJECT
public:
    explicit TMintaFrameCommon(QWidget* parent = nullptr);
};

class TMintaFrameBizonylat : public TMintaFrameCommon {
    Q_OBJECT
public:
    TMintaFrameBizonylat(QWidget* owner, const QString& key);

    const QString& FrameKey() const { return m_key; }
    virtual void Refresh() {}
    virtual void Activated() {}
    // Keys forwarded by the main window; true when the frame consumed the key.
    virtual bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) { return false; }
    // Adds the signed item-line totals of the shown period to a summary table (titles, cost centres).
    virtual void LoadItemLines(TMemTable& summary) {}
    // The same for the lines of one voucher of the shown period.
    virtual void AddVoucherLines(TMemTable& summary, const QString& voucherId) {}
    // The cash desk shown; empty when none is.
    virtual const QString& CashDesk() const;
    // The shown desk's balance when the list holds its whole open period (its running balance after
    // the last voucher): the summary need not sum those vouchers again.
    virtual std::optional<double> OpenPeriodBalance() const { return std::nullopt; }

    // Raised after every reload with the frame, the cash desk and the chosen period.
    std::function<void(TMintaFrameBizonylat*, const QString&, const QString&)> OnRefresh;
    // Raised instead after a change of its own shown in place, without a reload: with the voucher it
    // added to the list, or none when only the balances moved (a closing).
    std::function<void(TMintaFrameBizonylat*, const QString& voucherId)> OnChange;

    TMemTable FF; // the voucher table

private:
    QString m_key;
};

// The registered frame of the key, or none.
TMintaFrameBizonylat* FindFrame(const QString& key);
void RegisterFrame(TMintaFrameBizonylat* frame);

// The frame registered under the key, or a new one of the class owned by `owner`, named "B" + key.
template <typename TFrame> TMintaFrameBizonylat* FindOrCreate(const QString& key, QWidget* owner) {
    if (TMintaFrameBizonylat* found = FindFrame(key)) return found;
    auto* frame = new TFrame(owner, key);
    frame->setObjectName(QStringLiteral("B") + key.trimmed());
    RegisterFrame(frame);
    return frame;
}
