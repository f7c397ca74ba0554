#include "app/main_app.h"

#include "res/hygrovant_resources.h"
#include "ui/app_dlg.h"
#include "ui/globals.h"

namespace hygrovant::app {

CMainApp::CMainApp() : platform::CWinApp(nullptr) {
    platform::AfxSetResourceModule(&res::HygrovantResources());
}

CMainApp::~CMainApp() = default;

BOOL CMainApp::InitInstance() {
    if (!platform::AfxOleInit()) {
        platform::AfxMessageBox("Ole Initialization failed", MB_OK, 0);
        return FALSE;
    }
    SetRegistryKey("Varlen-Soft");
    LoadStdProfileSettings(4);
    m_pMainWnd = nullptr;
    ui::g_pMainDlg = nullptr;
    ui::g_language = static_cast<int>(ui::UiLanguage::German);
    ui::g_unit = 0;
    m_hAccel = platform::LoadAccelerators(res::IDR_ACCELERATOR);
    {
        ui::CAppDlg dialog;
        dialog.DoModal();
        // The filter must never reach a dialog that has ended.
        ui::g_pMainDlg = nullptr;
    }
    return TRUE;
}

BOOL CMainApp::ProcessMessageFilter(int code, platform::MSG* msg) {
    if (m_hAccel && ui::g_pMainDlg && platform::TranslateAccelerator(ui::g_pMainDlg, m_hAccel, msg))
        return TRUE;
    return platform::CWinApp::ProcessMessageFilter(code, msg);
}

}  // namespace hygrovant::app
