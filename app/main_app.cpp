#include "app/main_app.h"

#include "res/hygrovant_resources.h"
#include "ui/app_dlg.h"
#include "ui/globals.h"

CMainApp::CMainApp() : CWinApp(nullptr) {
    platform::AfxSetResourceModule(&HygrovantResources());
}

CMainApp::~CMainApp() = default;

BOOL CMainApp::InitInstance() {
    if (!AfxOleInit()) {
        AfxMessageBox("Ole Initialization failed", MB_OK, 0);
        return FALSE;
    }
    SetRegistryKey("Varlen-Soft");
    LoadStdProfileSettings(4);
    m_pMainWnd = nullptr;
    g_pMainDlg = nullptr;
    g_language = static_cast<int>(UiLanguage::German);
    g_unit = 0;
    m_hAccel = platform::LoadAccelerators(IDR_ACCELERATOR);
    {
        CAppDlg dialog;
        dialog.DoModal();
        // The filter must never reach a dialog that has ended.
        g_pMainDlg = nullptr;
    }
    return TRUE;
}

BOOL CMainApp::ProcessMessageFilter(int code, platform::MSG* msg) {
    if (m_hAccel && g_pMainDlg && TranslateAccelerator(g_pMainDlg, m_hAccel, msg)) return TRUE;
    return CWinApp::ProcessMessageFilter(code, msg);
}
