// CHLinkStatic: a link label that takes the place of a static text of a
// dialog template. It shows its text underlined, blue until first clicked,
// purple once clicked, red while the pointer is over it, with the hand
// cursor. On a dark window background each colour is lightened in its hue
// until it has the contrast of readable text; on a light one it is exact. A left-button press (not
// the release) posts a step to itself which marks the label visited and posts the label's control
// id as a command to the dialog. It takes no keyboard focus and has no context menu.
#pragma once

#include <QLabel>

#include "platform/dialog.h"

namespace hygrovant::platform {

class CHLinkStatic : public QLabel {
public:
    CHLinkStatic();
    ~CHLinkStatic() override;

    // Takes over control `id` of `dialog`.
    void SubclassDlgItem(int id, CDialog* dialog);
    bool IsVisited() const { return m_visited; }
    // The colour the text is drawn in now, on the current window colour.
    QColor CurrentColour() const;

    static constexpr QRgb kUnvisited = 0x0000FF;
    static constexpr QRgb kVisited = 0x800080;
    static constexpr QRgb kHover = 0xFF0000;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnClicked();
    void UpdateLook();

    CDialog* m_dialog = nullptr;
    int m_id = -1;
    bool m_visited = false;
    bool m_hover = false;
};

void DDX_Control(CDataExchange* pDX, int id, CHLinkStatic& control);

}  // namespace hygrovant::platform
