#include "ui/lang_dlg.h"

#include "res/hygrovant_resources.h"
#include "ui/globals.h"

const MessageMapEntry CLangDlg::messageEntries[2] = {
    {MessageKind::Command, IDOK, IDOK, 0, AfxHandler(&CLangDlg::OnOK)},
    {MessageKind::Command, IDCANCEL, IDCANCEL, 0, AfxHandler(&CLangDlg::OnCancel)},
};
const MessageMap CLangDlg::messageMap = {&CDialog::messageMap, CLangDlg::messageEntries};

CLangDlg::CLangDlg(QWidget* parent) : CDialog(IDD_LANGDLG, parent) {}

CLangDlg::~CLangDlg() = default;

const MessageMap* CLangDlg::GetMessageMap() const {
    return &messageMap;
}

BOOL CLangDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_GERMAN + g_language, true);
    return TRUE;
}

void CLangDlg::OnOK() {
    if (IsDlgButtonChecked(IDC_GERMAN)) g_language = static_cast<int>(UiLanguage::German);
    if (IsDlgButtonChecked(IDC_ENGLISH)) g_language = static_cast<int>(UiLanguage::English);
    // The caller tests for 0, not for IDOK.
    EndDialog(0);
}

void CLangDlg::OnCancel() {
    EndDialog(-1);
}
