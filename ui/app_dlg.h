// CAppDlg: the calculator window. It owns its menu kit object and its two
// link labels, initialises itself in a fixed order (settings, menu and title,
// icon, default inputs, first pass), reruns the calculation pass on every
// change of an input field (marking the fields of an impossible reading),
// switches unit and language from the menu, saves
// the settings on closing and ignores Enter and Esc. It stores nothing of its
// own: the language and unit live in g_language and g_unit.
#pragma once

#include "platform/bc_menu.h"
#include "platform/dialog.h"
#include "platform/hlink_static.h"
#include "platform/resource_tables.h"
#include "ui/field_warnings.h"

namespace hygrovant::ui {

class CAppDlg : public platform::CDialog {
public:
    explicit CAppDlg(QWidget* parent = nullptr);
    ~CAppDlg() override;

    platform::BCMenu m_menu;
    platform::CHLinkStatic m_linkMail;
    platform::CHLinkStatic m_linkWeb;
    platform::HICON m_hIcon;

    void OnClose();
    void Recalculate();
    void OnUnitCommand();
    void OnLanguageCommand();
    void ApplyLanguage();
    void UpdateLabels();
    void LoadSettings();
    void SaveSettings();
    void OnMailLink();
    void OnWebLink();

    // Inputs are read with room for 20 characters, the terminator included.
    static constexpr int kInputBufferChars = 20;

protected:
    const platform::MessageMap* GetMessageMap() const override;
    void DoDataExchange(platform::CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    static const platform::MessageMap messageMap;
    static const platform::MessageMapEntry messageEntries[10];

private:
    FieldWarnings m_warnings;
};

}  // namespace hygrovant::ui
