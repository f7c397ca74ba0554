// CLangDlg: the first-run question for the interface language. OK takes the
// checked radio button into g_language and ends with 0; Cancel, Esc and the
// close request end with -1 and change nothing.
#pragma once

#include "platform/dialog.h"

namespace hygrovant::ui {

class CLangDlg : public platform::CDialog {
public:
    explicit CLangDlg(QWidget* parent);
    ~CLangDlg() override;

protected:
    const platform::MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    static const platform::MessageMap messageMap;
    static const platform::MessageMapEntry messageEntries[2];
};

}  // namespace hygrovant::ui
