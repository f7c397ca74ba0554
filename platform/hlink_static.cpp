/*
 * Two flags, hover and visited, select the link colour, and UpdateLook puts it into the label's
 * own palette after each change of a flag or of the palette. SubclassDlgItem binds the label to a
 * dialog and a control id; until then a click alters the look but posts no command. A left press
 * queues OnClicked, which in turn posts the command.
 */
#include "platform/hlink_static.h"

#include <QMouseEvent>

#include "platform/palette_contrast.h"

namespace hygrovant::platform {

CHLinkStatic::CHLinkStatic() {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    UpdateLook();
}

CHLinkStatic::~CHLinkStatic() = default;

void CHLinkStatic::SubclassDlgItem(int id, CDialog* dialog) {
    if (!dialog) return;
    dialog->SubclassDlgItem(id, *this);
    m_dialog = dialog;
    m_id = id;
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UpdateLook();
}

QColor CHLinkStatic::CurrentColour() const {
    // Hover wins over visited. The constants hold no alpha bits, which fromRgb ignores, so the
    // colour is opaque.
    const QColor colour = QColor::fromRgb(m_hover ? kHover : m_visited ? kVisited : kUnvisited);
    const QColor window = palette().color(QPalette::Window);
    return platform::IsDarkBackground(window) ? platform::WithContrast(colour, window) : colour;
}

void CHLinkStatic::UpdateLook() {
    if (!font().underline()) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
    const QColor colour = CurrentColour();
    // An equal colour is not enough: one merely inherited could change with the parent's palette,
    // so it must also be set explicitly.
    if (palette().color(QPalette::WindowText) == colour &&
        palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void CHLinkStatic::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new window colour (a switch to a dark scheme) may need other shades;
    // UpdateLook sets the palette only when the colour changes, which ends
    // the change events it causes itself.
    if (event->type() == QEvent::PaletteChange) UpdateLook();
}

void CHLinkStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Queued, so the press handler returns before the command is posted; with this as context, the
    // call is dropped if the label is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { OnClicked(); }, Qt::QueuedConnection);
}

void CHLinkStatic::OnClicked() {
    m_visited = true;
    UpdateLook();
    if (m_dialog && m_id >= 0) m_dialog->PostCommand(m_id);
}

void CHLinkStatic::enterEvent(QEnterEvent* event) {
    m_hover = true;
    UpdateLook();
    QLabel::enterEvent(event);
}

void CHLinkStatic::leaveEvent(QEvent* event) {
    m_hover = false;
    UpdateLook();
    QLabel::leaveEvent(event);
}

void DDX_Control(CDataExchange* pDX, int id, CHLinkStatic& control) {
    // Binds only when data goes to the dialog; the save pass changes nothing.
    if (pDX && !pDX->m_bSaveAndValidate) control.SubclassDlgItem(id, pDX->m_pDlgWnd);
}

}  // namespace hygrovant::platform
