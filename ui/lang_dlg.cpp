/*
 * Turns the choice between two radio buttons into g_language, with the current value preselected.
 * The end code tells CAppDlg::LoadSettings whether to save the answer.
 */
#include "ui/lang_dlg.h"

#include "res/hygrovant_resources.h"
#include "ui/globals.h"

namespace hygrovant::ui {

const platform::MessageMapEntry CLangDlg::messageEntries[2] = {
    {platform::MessageKind::Command, IDOK, IDOK, 0, platform::AfxHandler(&CLangDlg::OnOK)},
    {platform::MessageKind::Command, IDCANCEL, IDCANCEL, 0,
     platform::AfxHandler(&CLangDlg::OnCancel)},
};
const platform::MessageMap CLangDlg::messageMap = {&platform::CDialog::messageMap,
                                                   CLangDlg::messageEntries};

CLangDlg::CLangDlg(QWidget* parent) : platform::CDialog(res::IDD_LANGDLG, parent) {}

CLangDlg::~CLangDlg() = default;

const platform::MessageMap* CLangDlg::GetMessageMap() const {
    return &messageMap;
}

BOOL CLangDlg::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    // The button id is computed, so IDC_ENGLISH must directly follow IDC_GERMAN and g_language
    // must be 0 or 1; LoadSettings sets it to 0 before opening this dialog.
    CheckDlgButton(res::IDC_GERMAN + g_language, true);
    return TRUE;
}

void CLangDlg::OnOK() {
    // If neither button is checked, g_language keeps its value.
    if (IsDlgButtonChecked(res::IDC_GERMAN)) g_language = static_cast<int>(UiLanguage::German);
    if (IsDlgButtonChecked(res::IDC_ENGLISH)) g_language = static_cast<int>(UiLanguage::English);
    // The caller tests for 0, not for IDOK.
    EndDialog(0);
}

void CLangDlg::OnCancel() {
    EndDialog(-1);
}

}  // namespace hygrovant::ui
