// The warning look of the calculator's fields: the fields that a
// plausibility rule marks show their text in a red that reads on the field's
// own background (light or dark scheme alike), and carry the rules' warnings
// in the window's language as tooltip and accessible description. A result
// whose text is wider than its field also gets the whole text as tooltip. A
// marked field that gets the keyboard focus shows its tooltip at once, as
// the pointer resting on it would. It changes no field's text and adds no
// control. A field that gets a new
// palette (a switch between light and dark schemes) has its warning colour
// chosen anew.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <array>

#include "platform/dialog.h"
#include "psychro/plausibility.h"

class QLineEdit;

namespace hygrovant::ui {

class FieldWarnings : public QObject {
public:
    // Marks the fields 100..113 of `dialog` as `report` says, in the
    // current language. Touches a field only when what it shows changes.
    void Show(platform::CDialog& dialog, const psychro::PlausibilityReport& report);

    // The warning text colour for a field with background `base`.
    static QColor WarningColour(const QColor& base);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateColour(QLineEdit& edit, int index);
    static void ShowTip(QLineEdit& edit);
    // Whether `edit` shows only part of its text.
    bool IsCut(const QLineEdit& edit);

    struct FieldLook {
        bool marked = false;
        QString tip;
        QColor colour;
    };
    static constexpr int kFields = psychro::kLastCheckedField - psychro::kFirstCheckedField + 1;
    std::array<FieldLook, kFields> m_shown{};
    std::array<QLineEdit*, kFields> m_fields{};
    QFont m_measuredFont;
    int m_resultCharWidth = 0;
    QColor m_lastBase;
    QColor m_lastWarning;
    // The field that got the focus from a key whose release is still to
    // come, or -1.
    int m_focusTip = -1;
};

}  // namespace hygrovant::ui
