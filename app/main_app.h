// CMainApp: the application object. It starts the GUI platform, points the
// profile functions at "Varlen-Soft", loads accelerator table 173, runs the
// main dialog modally and, while that dialog runs, offers every input event
// to the accelerator table before the dialog sees it. It holds only the
// accelerator table.
#pragma once

#include "platform/resource_tables.h"
#include "platform/win_app.h"

namespace hygrovant::app {

class CMainApp : public platform::CWinApp {
public:
    CMainApp();
    ~CMainApp() override;

    BOOL InitInstance() override;
    BOOL ProcessMessageFilter(int code, platform::MSG* msg) override;

    platform::HACCEL m_hAccel = nullptr;
};

extern CMainApp theApp;

}  // namespace hygrovant::app
