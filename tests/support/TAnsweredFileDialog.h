#pragma once
// Answers a file dialog of the program with a fixed file while it lives; the real dialog is back after.
#include "framework/uFileDialogs.h"

class TAnsweredFileDialog {
public:
    TAnsweredFileDialog(TFileDialog dialog, const QString& fileName) : m_dialog(dialog) {
        SetFileChooser(dialog, [fileName] { return fileName; });
    }
    ~TAnsweredFileDialog() { SetFileChooser(m_dialog, nullptr); }
    TAnsweredFileDialog(const TAnsweredFileDialog&) = delete;
    TAnsweredFileDialog& operator=(const TAnsweredFileDialog&) = delete;

private:
    TFileDialog m_dialog;
};
