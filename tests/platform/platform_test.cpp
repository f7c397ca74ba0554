// The windowing layer on its own: template dialogs, message maps, posted
// commands, modal results, text reads, menus, link labels, the profile store
// and the start-up check of the GUI platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/bc_menu.h"
#include "platform/dialog.h"
#include "platform/gui_platform_probe.h"
#include "platform/hlink_static.h"
#include "platform/profile_format.h"
#include "platform/resource_tables.h"
#include "platform/win_app.h"
#include "tests/support/gui_test_support.h"

namespace hygrovant::platform {

namespace {
using platform::ControlKind;

// Control 10 is the edit that receives the keys and the text reads, 11 is the label paired with
// it, and 12 is the text whose place the link control takes. The tests address them by these
// numbers, so a changed id has to be followed in the message map as well.
constexpr platform::ControlTemplate kProbeControls[] = {
    {ControlKind::Edit, 10, "", 0, 5, 5, 60, 12, platform::kStyleTabStop},
    {ControlKind::Text, 11, "Label", 0, 5, 20, 60, 8, platform::kStyleGroup},
    {ControlKind::Text, 12, "link", 0, 5, 30, 60, 8, platform::kStyleGroup},
};
// Item 30 carries a tab followed by key text, which the menu test needs in order to show that such
// text binds no shortcut. Item 31 is the one the check-mark test toggles.
constexpr platform::MenuItemTemplate kItems[] = {{"&Quit\tAlt+F4", 30}, {"&Mark", 31}};
constexpr platform::PopupTemplate kPopups[] = {{"&File", kItems}};
// Only menu 7 exists. The dialog template refers to it, and loading menu 8 serves as the failing
// case.
constexpr platform::MenuTemplate kMenus[] = {{7, kPopups}};
constexpr platform::DialogTemplate kDialogs[] = {{"ProbeDlg", "Probe", 100, 50, 7, kProbeControls}};
constexpr platform::StringResource kStrings[] = {{1, "one"}};
const platform::ModuleResources kModule = {kDialogs, kStrings, kMenus, {}, {}};

class ProbeDlg : public CDialog {
public:
    // The template table spells the name "ProbeDlg", so the modal tests here also depend on a
    // lookup that ignores case. A template that is not found makes DoModal return -1.
    ProbeDlg() : CDialog("probedlg") {}
    std::vector<std::string> log;
    // Called from OnInitDialog after the base class has done its part. A test uses it to end the
    // dialog or attach a control before the window is shown.
    std::function<void(ProbeDlg&)> onInit;

    // Records the text as it is when the notification arrives, so the log shows how many changes
    // were reported and what each one saw. The buffer of 20 allows up to 19 units.
    void OnEdit() { log.push_back("change:" + GetDlgItemText(10, 20)); }
    // The log entry is written after PostCommand on purpose: if the posted command ran inline,
    // "posted:21" would stand in front of it.
    void OnPosting() {
        PostCommand(21);
        log.push_back("posting handler returns");
    }
    // Logs the id of the message being handled because two map rows lead here: 21 for the posted
    // command and 12 for the link.
    void OnPosted() { log.push_back("posted:" + std::to_string(GetCurrentMessage().id)); }
    void OnMenu() { log.push_back("menu:" + std::to_string(GetCurrentMessage().id)); }

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    // The bound 5 is repeated in the definition. A new row needs both raised, since too many
    // initialisers do not compile and too few leave zeroed entries at the end.
    static const MessageMapEntry messageEntries[5];
    static const MessageMap messageMap;
};

// The two ids of a row are the first and last of a range: 30 to 31 sends both menu items to
// OnMenu, while the other rows name one id twice. The edit row also asks for EN_CHANGE, so it
// answers to text changes.
const MessageMapEntry ProbeDlg::messageEntries[5] = {
    {MessageKind::Command, 10, 10, EN_CHANGE, AfxHandler(&ProbeDlg::OnEdit)},
    {MessageKind::Command, 20, 20, 0, AfxHandler(&ProbeDlg::OnPosting)},
    {MessageKind::Command, 21, 21, 0, AfxHandler(&ProbeDlg::OnPosted)},
    {MessageKind::Command, 30, 31, 0, AfxHandler(&ProbeDlg::OnMenu)},
    {MessageKind::Command, 12, 12, 0, AfxHandler(&ProbeDlg::OnPosted)},
};
const MessageMap ProbeDlg::messageMap = {&CDialog::messageMap, ProbeDlg::messageEntries};

class PlatformTest : public ::testing::Test {
protected:
    // The resource module is a setting shared by the whole process. It is remembered here and put
    // back in TearDown, so that tests running later do not look up their dialogs in the probe
    // tables.
    void SetUp() override {
        m_saved = platform::AfxGetResourceModule();
        platform::AfxSetResourceModule(&kModule);
    }
    void TearDown() override { platform::AfxSetResourceModule(m_saved); }

    // Runs body while the dialog is modal. The callback has to be registered before DoModal,
    // because DoModal does not return until the dialog has ended.
    int Run(ProbeDlg& dialog, std::function<void(ProbeDlg&)> body) {
        testsupport::WhenModal<ProbeDlg>([body](ProbeDlg& d) {
            body(d);
            // Keeps a body that did not end the dialog from hanging the run. That includes a
            // failed ASSERT, which returns only from the body's own lambda. The result -50 matches
            // no expected value, so a way of closing that did not work shows up as a wrong result.
            if (d.isVisible()) d.EndDialog(-50);
        });
        return dialog.DoModal();
    }

    const platform::ModuleResources* m_saved = nullptr;
};

// --- Modal results ----------------------------------------------------------------

struct ResultCase {
    const char* name;
    std::function<void(ProbeDlg&)> end;
    int result;
};

class DialogResult : public PlatformTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(DialogResult, TheModalRunReturnsExactlyWhatEndedIt) {
    ProbeDlg dialog;
    EXPECT_EQ(Run(dialog, GetParam().end), GetParam().result);
}

// The key rows send their key to the edit control and not to the dialog, so they also cover the
// way from the focused child up to the dialog. EndDialog(-1) must come through unchanged, although
// -1 is also the result for a missing template.
INSTANTIATE_TEST_SUITE_P(
    Ways, DialogResult,
    ::testing::Values(
        ResultCase{"EndDialogZero", [](ProbeDlg& d) { d.EndDialog(0); }, 0},
        ResultCase{"EndDialogMinusOne", [](ProbeDlg& d) { d.EndDialog(-1); }, -1},
        ResultCase{"EndDialogSeven", [](ProbeDlg& d) { d.EndDialog(7); }, 7},
        ResultCase{"EnterIsIdok",
                   [](ProbeDlg& d) { QTest::keyClick(d.GetDlgItem(10), Qt::Key_Return); }, IDOK},
        ResultCase{"EscIsIdcancel",
                   [](ProbeDlg& d) { QTest::keyClick(d.GetDlgItem(10), Qt::Key_Escape); },
                   IDCANCEL},
        ResultCase{"CloseBoxIsIdcancel", [](ProbeDlg& d) { d.close(); }, IDCANCEL},
        ResultCase{
            "AltF4IsACloseRequest",
            [](ProbeDlg& d) { QTest::keyClick(d.GetDlgItem(10), Qt::Key_F4, Qt::AltModifier); },
            IDCANCEL},
        ResultCase{"QtRejectIsIdcancel", [](ProbeDlg& d) { d.reject(); }, IDCANCEL},
        ResultCase{"QtAcceptIsIdok", [](ProbeDlg& d) { d.accept(); }, IDOK}),
    [](const ::testing::TestParamInfo<ResultCase>& row) { return std::string(row.param.name); });

// DoModal is called without a closing callback, so it has to return by itself when there is no
// template to build from.
TEST_F(PlatformTest, AMissingTemplateGivesMinusOne) {
    CDialog dialog("NoSuchDlg");
    EXPECT_EQ(dialog.DoModal(), -1);
}

// This test bypasses Run, so nothing else would close the dialog. If an EndDialog made during
// initialisation were lost, DoModal would enter its loop and stay there.
TEST_F(PlatformTest, EndingDuringInitialisationNeverShowsTheWindow) {
    ProbeDlg dialog;
    dialog.onInit = [](ProbeDlg& d) { d.EndDialog(3); };
    EXPECT_EQ(dialog.DoModal(), 3);
    EXPECT_FALSE(dialog.isVisible());
}

// --- Commands -----------------------------------------------------------------------

TEST_F(PlatformTest, APostedCommandRunsAfterTheHandlerThatPostedIt) {
    ProbeDlg dialog;
    Run(dialog, [](ProbeDlg& d) {
        // SendCommand runs the handler before it returns, so its own log entry is already there
        // while command 21 still waits in the queue. The next step delivers the queue, and only
        // then may "posted:21" appear.
        d.SendCommand(20);
        EXPECT_EQ(d.log, std::vector<std::string>{"posting handler returns"});
        testsupport::ProcessPostedEvents();
        EXPECT_EQ(d.log, (std::vector<std::string>{"posting handler returns", "posted:21"}));
        d.EndDialog(0);
    });
}

TEST_F(PlatformTest, EditChangesArriveForTypingAndForSetText) {
    ProbeDlg dialog;
    Run(dialog, [](ProbeDlg& d) {
        QTest::keyClicks(d.GetDlgItem(10), "ab");
        d.SetDlgItemText(10, "xyz");
        // A text that is set leaves the caret before its first character.
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(10))->cursorPosition(), 0);
        // The caret stands at 0, so this Backspace has nothing to delete and must add no log
        // entry. After End the second one removes the z, which gives the closing "change:xy".
        QTest::keyClick(d.GetDlgItem(10), Qt::Key_Backspace);
        QTest::keyClick(d.GetDlgItem(10), Qt::Key_End);
        QTest::keyClick(d.GetDlgItem(10), Qt::Key_Backspace);
        // Two typed characters give two notifications, while setting a whole text gives exactly
        // one, with no intermediate entry for a cleared field.
        EXPECT_EQ(d.log,
                  (std::vector<std::string>{"change:a", "change:ab", "change:xyz", "change:xy"}));
        d.EndDialog(0);
    });
}

TEST_F(PlatformTest, MenuChoicesArriveAsCommandsAndTabTextBindsNoKey) {
    ProbeDlg dialog;
    Run(dialog, [](ProbeDlg& d) {
        platform::HMENU menu = d.GetMenu();
        ASSERT_NE(menu, nullptr);
        QAction* quit = menu->actions().at(0)->menu()->actions().at(0);
        // The "Alt+F4" behind the tab is display text only. Were it bound as a shortcut, the key
        // would arrive as command 30 instead of the close request that the AltF4IsACloseRequest
        // row expects.
        EXPECT_TRUE(quit->shortcut().isEmpty());
        // Command 30 only writes to the log, in spite of the item's caption. The dialog stays open
        // and has to be ended below.
        quit->trigger();
        EXPECT_EQ(d.log, std::vector<std::string>{"menu:30"});
        d.EndDialog(0);
    });
}

// --- Text reads ---------------------------------------------------------------------

struct ReadCase {
    const char* name;
    QString text;
    int buffer;
    QString read;
};

class DialogTextRead : public PlatformTest, public ::testing::WithParamInterface<ReadCase> {};

// The buffer size counts UTF-16 units and includes one for the terminator, as in the Windows call
// of this name, so 20 leaves room for 19. The text comes back as UTF-8, which is why the expected
// value is converted before comparing.
TEST_P(DialogTextRead, ReadsAtMostBufferMinusOneUnitsAndNeverHalfACharacter) {
    ProbeDlg dialog;
    Run(dialog, [](ProbeDlg& d) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(10))->setText(GetParam().text);
        EXPECT_EQ(d.GetDlgItemText(10, GetParam().buffer), GetParam().read.toStdString());
        // A shortened read must not shorten what the control itself holds.
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(10))->text(), GetParam().text);
        d.EndDialog(0);
    });
}

const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // outside the BMP: two units

// PairAcrossTheLimit has 18 digits and a two-unit character, 20 units in all. A cut at 19 would
// split the pair, so only the 18 digits come back. PairWithinTheLimit has 17 + 2 = 19 units, which
// fit, and just the final 9 is dropped. The umlaut is one unit although it takes two bytes in
// UTF-8. A buffer of 1 leaves room for no unit at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, DialogTextRead,
    ::testing::Values(
        ReadCase{"Short", "12.5", 20, "12.5"},
        ReadCase{"Exactly19", QString(19, QLatin1Char('7')), 20, QString(19, QLatin1Char('7'))},
        ReadCase{"Cut25To19", QString(25, QLatin1Char('7')), 20, QString(19, QLatin1Char('7'))},
        ReadCase{"PairAcrossTheLimit", QString(18, QLatin1Char('1')) + kClef, 20,
                 QString(18, QLatin1Char('1'))},
        ReadCase{"PairWithinTheLimit", QString(17, QLatin1Char('1')) + kClef + "9", 20,
                 QString(17, QLatin1Char('1')) + kClef},
        ReadCase{"Umlaut", QString::fromUtf8("ä1"), 20, QString::fromUtf8("ä1")},
        ReadCase{"NoRoom", "5", 1, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

// --- Labels, buddies, layout -------------------------------------------------------

TEST_F(PlatformTest, ALongTextWidensTheHorizontalUnitInsteadOfBeingClipped) {
    ProbeDlg dialog;
    // The pairing is given by ids before DoModal runs. The checks at the end of the body show that
    // it reached the real widgets, as buddy and as accessible name.
    dialog.SetLabelFor(11, 10);
    Run(dialog, [](ProbeDlg& d) {
        const double before = d.HorizontalScale();
        auto* label = qobject_cast<QLabel*>(d.GetDlgItem(11));
        const int widthBefore = d.width();
        d.SetDlgItemText(11, "A label text that is much longer than sixty dialog units");
        // The label is 60 dialog units wide in the template. A longer text is made to fit by
        // raising the pixels per horizontal unit, which scales the whole dialog and not this label
        // alone.
        EXPECT_GT(d.HorizontalScale(), before);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        // Lets the window take the size its content now asks for. Without this the width
        // comparison could still see the old window size.
        d.adjustSize();
        EXPECT_GT(d.width(), widthBefore);
        // The accessible name has to follow the text just set and not stay at the template's
        // "Label".
        EXPECT_EQ(d.GetDlgItem(10)->accessibleName(), label->text());
        EXPECT_EQ(label->buddy(), d.GetDlgItem(10));
        d.EndDialog(0);
    });
}

// --- Menu kit ---------------------------------------------------------------------------

TEST_F(PlatformTest, BCMenuKeepsItsMenuWhenALoadFailsAndChecksByCommandId) {
    BCMenu menu;
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    EXPECT_EQ(menu.LoadMenu(7), TRUE);
    platform::HMENU loaded = menu.GetSafeHmenu();
    ASSERT_NE(loaded, nullptr);
    // No menu 8 exists. The failed load has to leave the handle as it was, because callers may
    // still be using the menu loaded before.
    EXPECT_EQ(menu.LoadMenu(8), FALSE);
    EXPECT_EQ(menu.GetSafeHmenu(), loaded);
    // CheckMenuItem returns the state before the call: 0 for unmarked, 1 for marked, and -1 when
    // the menu has no such command. Marking 31 therefore returns 0, and clearing it afterwards
    // returns 1.
    EXPECT_EQ(CheckMenuItem(loaded, 31, true), 0);
    EXPECT_EQ(GetMenuItemCheck(loaded, 31), 1);
    EXPECT_EQ(CheckMenuItem(loaded, 31, false), 1);
    EXPECT_EQ(CheckMenuItem(loaded, 99, true), -1);
    // Loading the same id again builds a new menu instead of handing back the old one, so the
    // marks start afresh. From here on the old handle is used only for comparing.
    EXPECT_EQ(menu.LoadMenu(7), TRUE);
    EXPECT_NE(menu.GetSafeHmenu(), loaded);
    EXPECT_EQ(GetMenuItemCheck(menu.GetSafeHmenu(), 31), 0) << "a new menu has no marks";
}

// --- Link label -------------------------------------------------------------------------

TEST_F(PlatformTest, LinkLabelActsOnThePressThroughTwoPostedSteps) {
    ProbeDlg dialog;
    // Declared after the dialog and so destroyed before it. In the reverse order the dialog, as a
    // Qt parent, would delete a child widget that lives on the stack.
    CHLinkStatic link;
    dialog.onInit = [&](ProbeDlg& d) {
        CDataExchange exchange;
        exchange.m_pDlgWnd = &d;
        // Puts the link object in the place of template control 12. It takes over the template's
        // text, which the first checks in the body confirm.
        DDX_Control(&exchange, 12, link);
    };
    Run(dialog, [&](ProbeDlg& d) {
        EXPECT_EQ(d.GetDlgItem(12), &link);
        EXPECT_EQ(link.text().toStdString(), "link");
        EXPECT_TRUE(link.font().underline());
        EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link.focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(link.CurrentColour(), QColor(0, 0, 255));
        QTest::mouseClick(&link, Qt::RightButton);
        // Events are delivered twice because the link's action takes two posted steps. One round
        // would not be enough to prove that a right click stays without effect.
        testsupport::ProcessPostedEvents();
        testsupport::ProcessPostedEvents();
        EXPECT_TRUE(d.log.empty()) << "a right click does nothing";
        QTest::mousePress(&link, Qt::LeftButton);
        EXPECT_TRUE(d.log.empty()) << "nothing runs inside the mouse handler";
        // The first round runs the step posted by the mouse press, and that step posts the command
        // which the second round delivers. Command 12 then reaches OnPosted through the dialog's
        // message map.
        testsupport::ProcessPostedEvents();
        testsupport::ProcessPostedEvents();
        EXPECT_EQ(d.log, std::vector<std::string>{"posted:12"}) << "the press alone triggers";
        QTest::mouseRelease(&link, Qt::LeftButton);
        testsupport::ProcessPostedEvents();
        EXPECT_EQ(d.log.size(), 1u) << "the release does not trigger again";
        EXPECT_TRUE(link.IsVisited());
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(128, 0, 128));
        // The enter and leave events are made by hand, so the result does not depend on where the
        // real pointer is. The hover red takes precedence over the visited purple, and leaving
        // must return to purple, not to the blue of an unvisited link.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&link, &enter);
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&link, &leave);
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(128, 0, 128));
        d.EndDialog(0);
    });
}

// --- Profile store --------------------------------------------------------------------------

struct ProfileCase {
    const char* name;
    QByteArray file;
    // Section and key joined by a slash, the form in which QSettings maps hold their keys.
    const char* key;
    const char* value;  // nullptr: no such key
};

class ProfileRead : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileRead, KeepsTheExactTextAfterTheEqualsSign) {
    QByteArray bytes = GetParam().file;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    // Reading succeeds for malformed lines too. A line without an equals sign is skipped and does
    // not make the whole file unreadable.
    EXPECT_TRUE(ReadProfileText(buffer, map));
    const auto it = map.find(QString::fromLatin1(GetParam().key));
    // A nullptr expects no entry in the map at all, which is not the same as an entry with an
    // empty text.
    if (!GetParam().value) {
        EXPECT_EQ(it, map.end());
    } else {
        ASSERT_NE(it, map.end());
        EXPECT_EQ(it.value().toString().toStdString(), GetParam().value);
    }
}

// QSettings' own INI format would split "1,2" into a list, strip the quotes and decode "\x41";
// here the text after the equals sign stays as it is, leading blank included. Blanks are dropped
// only around the key. Of "2\r\r\n" one carriage return belongs to the line end and the other to
// the value, so "2\r" remains. Empty parts of a path vanish: section "Settings/" and key "/Unit"
// make "Settings/Unit".
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileRead,
    ::testing::Values(
        ProfileCase{"Plain", "[Settings]\nLanguage=1\n", "Settings/Language", "1"},
        ProfileCase{"Comma", "[Settings]\nLanguage=1,2\n", "Settings/Language", "1,2"},
        ProfileCase{"Quotes", "[Settings]\nLanguage=\"1\"\n", "Settings/Language", "\"1\""},
        ProfileCase{"LeadingBlank", "[Settings]\nLanguage= 1\n", "Settings/Language", " 1"},
        ProfileCase{"BlanksAroundKey", "[Settings]\n  Unit  =2\n", "Settings/Unit", "2"},
        ProfileCase{"Empty", "[Settings]\nLanguage=\n", "Settings/Language", ""},
        ProfileCase{"EqualsInValue", "[Settings]\nUnit=a=b\n", "Settings/Unit", "a=b"},
        ProfileCase{"Backslash", "[Settings]\nUnit=\\x41\n", "Settings/Unit", "\\x41"},
        ProfileCase{"CrLf", "[Settings]\r\nUnit=2\r\n", "Settings/Unit", "2"},
        ProfileCase{"Comment", "[Settings]\n;Unit=2\n", "Settings/Unit", nullptr},
        ProfileCase{"NoEquals", "[Settings]\nUnit\n", "Settings/Unit", nullptr},
        ProfileCase{"OtherSection", "[Other]\nUnit=2\n", "Settings/Unit", nullptr},
        ProfileCase{"Utf8", "[Settings]\nUnit=\xC3\xA4\n", "Settings/Unit", "\xC3\xA4"},
        ProfileCase{"ByteOrderMark", "\xEF\xBB\xBF[Settings]\nUnit=2\n", "Settings/Unit", "2"},
        ProfileCase{"ValueEndingInCarriageReturn", "[Settings]\nUnit=2\r\r\n", "Settings/Unit",
                    "2\r"},
        ProfileCase{"EmptyPathParts", "[Settings/]\n/Unit=2\n", "Settings/Unit", "2"}),
    [](const ::testing::TestParamInfo<ProfileCase>& row) { return std::string(row.param.name); });

TEST(ProfileFormatRoundTrip, WhatTheWriterWritesReadsBackAsTheSameValues) {
    QSettings::SettingsMap written;
    written.insert("Settings/Language", QString("1,2"));
    // A value ending in a carriage return is the hard case for the writer. Followed by a bare line
    // feed it would look like a CR LF line end and read back as "2".
    written.insert("Settings/Unit", QString("2\r"));
    written.insert("Other/Note", QString(" \"quoted\" "));
    // A key without a section has to come back without one, not as part of a section written
    // before it.
    written.insert("TopLevel", QString("x"));
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteProfileText(out, written));
    // A second buffer reads the written bytes from position 0, independent of where the writer
    // left the first one.
    QBuffer in;
    in.setData(out.data());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QSettings::SettingsMap read;
    ASSERT_TRUE(ReadProfileText(in, read));
    EXPECT_EQ(read, written) << out.data().toStdString();
}

#ifndef _WIN32
// The settings file; on Windows the store is the registry.
TEST(ProfileStore, ReadsBackWhatItWroteAndThatWriteFailuresAreReported) {
    QTemporaryDir dir;
    // Redirects the store to a temporary folder so that the test does not touch the settings of
    // the account it runs under.
    SetProfileUserFolder(dir.path());
    CWinApp app("probe");
    EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "-1") << "no key set yet";
    // Without a registry key there is no place to store anything: reads give the caller's default
    // and writes report FALSE.
    EXPECT_EQ(app.WriteProfileString("Settings", "Language", "1"), FALSE);
    app.SetRegistryKey("Varlen-Soft");
    EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "-1");
    EXPECT_FALSE(QFile::exists(dir.filePath("Varlen-Soft/probe.conf")))
        << "reading creates nothing";
    EXPECT_EQ(app.WriteProfileString("Settings", "Language", "1,2"), TRUE);
    EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "1,2");
    QFile file(dir.filePath("Varlen-Soft/probe.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the raw bytes because reading back through the same class would hide a value that
    // is quoted or escaped on both ways.
    EXPECT_EQ(file.readAll().toStdString(), "[Settings]\nLanguage=1,2\n");

    // A folder that cannot be made: the write fails and leaves nothing.
    QTemporaryDir blocked;
    // A regular file takes the name of the folder the store needs, so creating that folder fails
    // whatever rights the test runs with. Removing write permission would not stop a run as root.
    QFile blocker(blocked.filePath("Varlen-Soft"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The same app object is used on. The write can only fail if the path is worked out from the
    // current folder and was not fixed when the registry key was set.
    SetProfileUserFolder(blocked.path());
    EXPECT_EQ(app.WriteProfileString("Settings", "Language", "1"), FALSE);
    // The single entry is the blocker itself, so the failed write left no temporary file beside
    // it.
    EXPECT_EQ(QDir(blocked.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
}
#else
// The registry, below a key of the test's own in the place of
// HKEY_CURRENT_USER\Software.
TEST(ProfileStore, ReadsBackWhatItWroteAsPlainTextsBelowTheTestRoot) {
    // The process id keeps test runs that happen side by side in separate keys.
    const std::string name = "store-" + std::to_string(QCoreApplication::applicationPid());
    testsupport::CreateTestRegistryKey(name);
    const QString root = QStringLiteral("HKEY_CURRENT_USER\\Software\\Varlen-Soft-Tests\\") +
                         QString::fromStdString(name);
    SetProfileRootForTesting(root.toStdString());
    {
        CWinApp app("probe");
        EXPECT_EQ(app.WriteProfileString("Settings", "Language", "1"), FALSE) << "no key set yet";
        app.SetRegistryKey("Varlen-Soft");
        EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "-1");
        EXPECT_EQ(app.WriteProfileString("Settings", "Language", "1,2"), TRUE);
        EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "1,2");
        // A null value removes the entry, so the next read falls back to its default.
        EXPECT_EQ(app.WriteProfileString("Settings", "Language", nullptr), TRUE);
        EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "-1") << "removed";
        EXPECT_EQ(app.WriteProfileString("Settings", "Unit", " 2 "), TRUE);
    }
    SetProfileRootForTesting({});
    {
        // Reads the registry directly with QSettings, not through CWinApp, to check the stored
        // type and that the blanks survived. The scope closes this object before the key is
        // removed below.
        QSettings stored(root + QStringLiteral("\\Varlen-Soft\\probe"), QSettings::NativeFormat);
        const QVariant unit = stored.value(QStringLiteral("Settings/Unit"));
        EXPECT_EQ(unit.typeId(), QMetaType::QString) << "a REG_SZ text";
        EXPECT_EQ(unit.toString(), QStringLiteral(" 2 "));
    }
    testsupport::RemoveTestRegistryKey(name);
}
#endif

#ifndef _WIN32
// The settings file of the base-directory rules; on Windows the registry
// holds the settings.

// Something other than a regular file at the settings path: no settings are
// read (and nothing waits for a writer of a named pipe), and a save leaves
// it in place.
struct NotAFileCase {
    const char* name;
    std::function<bool(const QString& path)> make;  // false: cannot be made here
};

class ProfileStoreNotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(ProfileStoreNotAFile, CountsAsNoSettingsAndIsNotReplaced) {
    QTemporaryDir dir;
    SetProfileUserFolder(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Varlen-Soft")));
    const QString path = dir.filePath(QStringLiteral("Varlen-Soft/probe.conf"));
    // Not each environment allows such an object to be created, for example on a file system
    // without named pipes. The case is then skipped and not counted as a failure.
    if (!GetParam().make(path)) GTEST_SKIP() << "cannot be made in this environment";
    const QFileInfo before(path);
    CWinApp app("probe");
    app.SetRegistryKey("Varlen-Soft");
    // The state is judged before any read, since opening a pipe that has no writer would block.
    EXPECT_EQ(ProfileFileStateOf(path), ProfileFileState::NotAFile);
    EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "-1");
    EXPECT_EQ(app.WriteProfileString("Settings", "Language", "1"), FALSE);
    const QFileInfo after(path);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.exists() || after.isSymLink(), true);
}

// The link to /dev/null shows that a link is judged by its target: the link alone is neither
// accepted nor refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProfileStoreNotAFile,
    ::testing::Values(NotAFileCase{"NamedPipe",
                                   [](const QString& path) {
                                       return ::mkfifo(QFile::encodeName(path).constData(), 0600) ==
                                              0;
                                   }},
                      NotAFileCase{"LinkToADevice",
                                   [](const QString& path) {
                                       return QFile::link(QStringLiteral("/dev/null"), path);
                                   }},
                      NotAFileCase{"Folder",
                                   [](const QString& path) { return QDir().mkpath(path); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProfileStore, ALinkToARegularFileIsRead) {
    QTemporaryDir dir;
    SetProfileUserFolder(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Varlen-Soft")));
    QFile real(dir.filePath(QStringLiteral("real.conf")));
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    real.write("[Settings]\nLanguage=1\n");
    // Closing flushes the text to disk. The app opens the file by its own path and would otherwise
    // find it empty.
    real.close();
    ASSERT_TRUE(
        QFile::link(real.fileName(), dir.filePath(QStringLiteral("Varlen-Soft/probe.conf"))));
    CWinApp app("probe");
    app.SetRegistryKey("Varlen-Soft");
    EXPECT_EQ(app.GetProfileString("Settings", "Language", "-1"), "1");
}

// Where the settings file goes by the base-directory rules.
struct ProfilePathCase {
    const char* name;
    const char* configHome;  // XDG_CONFIG_HOME; nullptr: unset
    const char* home;        // HOME; nullptr: unset
    std::string folder;      // expected; "<account>" for the password database's home
};

class ProfilePath : public ::testing::TestWithParam<ProfilePathCase> {};

TEST_P(ProfilePath, FollowsTheBaseDirectoryRules) {
    const ProfilePathCase& c = GetParam();
    const QString previous = ProfileUserFolder();
    // An empty folder takes away the override, so the path follows the environment again. The
    // earlier value is kept and put back at the end because the setting is shared by the whole
    // process.
    SetProfileUserFolder({});
    // Sets both variables for the length of this scope; a nullptr unsets one. The expected account
    // folder comes from the password database and so does not depend on HOME.
    const testsupport::ScopedEnv env({{"XDG_CONFIG_HOME", c.configHome}, {"HOME", c.home}});
    std::string expected = c.folder;
    if (expected.rfind("<account>", 0) == 0) {
        const struct passwd* entry = ::getpwuid(::getuid());
        ASSERT_NE(entry, nullptr);
        // The marker "<account>" is nine characters long. Only these are replaced, so
        // "<account>/.config" keeps its tail behind the home folder.
        expected.replace(0, 9, entry->pw_dir);
    }
    EXPECT_EQ(ProfileUserFolder().toStdString(), expected);
    EXPECT_EQ(
        ProfileFilePath(QStringLiteral("Varlen-Soft"), QStringLiteral("hygrovant")).toStdString(),
        expected + "/Varlen-Soft/hygrovant.conf");
    SetProfileUserFolder(previous);
}

// A relative path does not count in either variable: "cfg" is passed over in favour of HOME plus
// "/.config", and a relative HOME in turn gives way to the account's home folder.
INSTANTIATE_TEST_SUITE_P(
    Environment, ProfilePath,
    ::testing::Values(
        ProfilePathCase{"AbsoluteConfigHome", "/tmp/cfg", "/tmp/home", "/tmp/cfg"},
        ProfilePathCase{"RelativeConfigHomeIgnored", "cfg", "/tmp/home", "/tmp/home/.config"},
        ProfilePathCase{"EmptyConfigHome", "", "/tmp/home", "/tmp/home/.config"},
        ProfilePathCase{"NoHomeUsesTheAccount", nullptr, nullptr, "<account>/.config"},
        ProfilePathCase{"RelativeHomeUsesTheAccount", "rel", "home", "<account>/.config"}),
    [](const auto& row) { return std::string(row.param.name); });
#endif  // _WIN32

// --- Start-up check -------------------------------------------------------------------------

using testsupport::ScopedEnv;

struct ProbeCase {
    const char* name;
    const char* platform;
    const char* display;
    bool ok;
    const char* reasonPart;
};

class GuiProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(GuiProbe, TellsWhetherThePlatformCanStartAndWhyNot) {
    const ProbeCase& c = GetParam();
    // XDG_SESSION_TYPE is unset for each row, so the desktop session in which the tests run cannot
    // influence which platform is chosen.
    ScopedEnv env{
        {"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"XDG_SESSION_TYPE", nullptr}};
    const GuiProbeResult result = ProbeGuiPlatform();
    EXPECT_EQ(result.ok, c.ok) << result.reason;
    // Only a telling part of the reason is compared, so the wording around it can change. The full
    // reason is printed when a check fails.
    EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
}

#ifdef _WIN32
// The desktop is always there; only the plugin can be missing, and xcb
// is none of Windows.
const ProbeCase kProbeCases[] = {
    {"Offscreen", "offscreen", nullptr, true, ""},
    {"Default", nullptr, nullptr, true, ""},
    {"Windows", "windows", nullptr, true, ""},
    {"Xcb", "xcb", ":0", false, "\"xcb\" is not installed"},
    {"UnknownPlugin", "nosuchplatform", nullptr, false, "not installed"},
    {"FallbackList", "xcb;offscreen", nullptr, true, ""}};
#else
// The bad names "no-colon" and ":1x" must be refused as invalid, while ":93.0" is well formed: its
// screen part is dropped and the reason names X93. A display on another host is not tried, so it
// passes and any failure is left to the real start. In a list separated by semicolons, one usable
// platform is enough.
const ProbeCase kProbeCases[] = {{"Offscreen", "offscreen", nullptr, true, ""},
                                 {"XcbWithoutDisplay", "xcb", nullptr, false, "DISPLAY is not set"},
                                 {"DefaultWithoutDisplay", nullptr, nullptr, false, "DISPLAY"},
                                 {"XcbWithDeadDisplay", "xcb", ":93", false, "\":93\""},
                                 {"XcbWithBadDisplayName", "xcb", "no-colon", false, "invalid"},
                                 {"XcbWithBadScreenPart", "xcb", ":1x", false, "invalid"},
                                 {"XcbWithDeadDisplayAndScreen", "xcb", ":93.0", false, "X93"},
                                 {"XcbRemoteIsLeftToTheStart", "xcb", "far.example:0", true, ""},
                                 {"UnknownPlugin", "nosuchplatform", ":0", false, "not installed"},
                                 {"FallbackList", "nosuchplatform;offscreen", nullptr, true, ""}};
#endif

INSTANTIATE_TEST_SUITE_P(Environments, GuiProbe, ::testing::ValuesIn(kProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace

}  // namespace hygrovant::platform
