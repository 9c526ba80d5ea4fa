/*
 * Keeps a program-wide list of voucher frames found by key, and gives every frame its grey filled
 * background. Entries are guarded pointers: a destroyed frame reads as null and lookups skip it,
 * though it stays listed.
 */
#include "framework/uMintaFrameCommon.h"

#include <QList>
#include <QPointer>

namespace {
QList<QPointer<TMintaFrameBizonylat>>& Registry() {
    static QList<QPointer<TMintaFrameBizonylat>> frames;
    return frames;
}
} // namespace

TMintaFrameCommon::TMintaFrameCommon(QWidget* parent) : QFrame(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(221, 221, 221));
    setPalette(colours);
    setAutoFillBackground(true);
}

TMintaFrameBizonylat::TMintaFrameBizonylat(QWidget* owner, const QString& key) : TMintaFrameCommon(owner), m_key(key) {
    FF.AddField(QStringLiteral("SZFID"), TFieldKind::String, 14);
}

TMintaFrameBizonylat* FindFrame(const QString& key) {
    for (const QPointer<TMintaFrameBizonylat>& frame : Registry())
        if (frame && frame->FrameKey() == key) return frame.data();
    return nullptr;
}

// Appends without checking whether the key is already listed; FindFrame then returns the earlier
// live frame.
void RegisterFrame(TMintaFrameBizonylat* frame) { Registry().append(frame); }

const QString& TMintaFrameBizonylat::CashDesk() const {
    static const QString none;
    return none;
}
