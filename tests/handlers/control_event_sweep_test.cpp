// Every window a teacher can open, offscreen over the demo school on a
// stand-in, signed in as its administrator: each of its controls is given
// what a window manager sends without the teacher doing anything (the focus
// arriving and leaving, the pointer entering, moving and leaving, a key that
// is neither Return nor Space), through the dispatcher as the main loop hands
// it on. None of it may act: nothing is sent, no help page or window opens,
// nothing is asked or shown, and the records and the window stay as they were.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "dispatched_windows_fixture.h"
#include "every_window.h"
#include "window_openers.h"
#include "admin/documents_window.h"
#include "admin/email_documents_window.h"
#include "admin/fonts_colours_window.h"
#include "admin/image_dialog.h"
#include "admin/format_page_window.h"
#include "admin/forms_window.h"
#include "admin/images_window.h"
#include "admin/layouts_window.h"
#include "admin/pupil_grids_window.h"
#include "admin/pupil_wizard_window.h"
#include "admin/pupils_window.h"
#include "admin/referral_window.h"
#include "admin/reports_window.h"
#include "admin/school_details_window.h"
#include "admin/school_tables_windows.h"
#include "admin/statement_banks_window.h"
#include "admin/subjects_window.h"
#include "admin/teacher_setup_window.h"
#include "admin/teachers_window.h"
#include "core/field_table.h"
#include "editor/ai_windows.h"
#include "editor/conflict_dialog.h"
#include "editor/email_reports.h"
#include "editor/local_restore_window.h"
#include "editor/preview_window.h"
#include "editor/raw_edit_window.h"
#include "editor/save_list_window.h"
#include "editor/spellchecker_window.h"
#include "exchange/gdpr_window.h"
#include "exchange/legacy_past_reports_window.h"
#include "handlers/focus_help.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "layout/text_field_dialog.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "support/opened_pages.h"
#include "support/unasked_events.h"
#include "toolkit/canvas.h"
#include "toolkit/requesters.h"
#include "ui/message_requester.h"

namespace qm::control_event_sweep_test {

using namespace Qt::StringLiterals;
using dispatched_windows_test::RecordWindows;
using dispatched_windows_test::RecordWindowsAtHome;

using namespace window_openers;
using SweptWindow = OpenedWindow;
constexpr auto& kSweptWindows = kEveryWindow;

// Each record as its field table writes it, one line a record.
template <typename Record>
void AppendRecords(QStringList& into, const char* kind, const QList<Record>& records,
                   std::span<const RecordField<Record>> fields) {
    for (const Record& record : records) {
        QStringList values;
        for (const RecordField<Record>& field : fields)
            values << QLatin1String(field.name) + u'='
                          + (IsIntegerKind(field.kind) ? QString::number(field.number(record)) : field.text(record));
        into << QLatin1String(kind) + u": "_s + values.join(u' ');
    }
}

// One line a control: what a teacher sees of it.
QString ControlLine(int control) {
    QString line = u"%1 kind %2 text \"%3\" state %4"_s.arg(control)
                       .arg(tk::ControlKindOf(control))
                       .arg(tk::GetText(control))
                       .arg(tk::GetState(control));
    if (const QWidget* widget = tk::detail::ControlWidget(control))
        line += widget->isEnabled() ? u" enabled"_s : u" disabled"_s;
    const int items = tk::ItemCount(control);
    if (items > 0) {
        QStringList texts;
        for (int i = 0; i < items; ++i) texts << tk::ItemText(control, i);
        line += u" items ["_s + texts.join(u" | "_s) + u']';
    }
    return line;
}

std::string Lines(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// What the sweep must leave as it found it, each part readable on its own.
struct Observed {
    std::string requests, helpPages, windows, messages, requesters, records, controls;
};

void ExpectNothingActed(const Observed& before, const Observed& after) {
    EXPECT_EQ(after.requests, before.requests) << "requests reached the stand-in";
    EXPECT_EQ(after.helpPages, before.helpPages) << "help pages opened";
    EXPECT_EQ(after.windows, before.windows) << "windows opened, closed or disabled";
    EXPECT_EQ(after.messages, before.messages) << "messages shown or questions asked";
    EXPECT_EQ(after.requesters, before.requesters) << "requesters opened";
    EXPECT_EQ(after.records, before.records) << "the records changed";
    EXPECT_EQ(after.controls, before.controls) << "the window's controls changed";
}

struct SweepFixture : RecordWindowsAtHome {
    Observed Observe(int window) {
        Observed seen;
        QStringList requests;
        for (const auto& entry : hub->Log())
            requests << QString::fromStdString(entry.command) + u' ' + QString::fromStdString(entry.body);
        seen.requests = Lines(requests);
        seen.helpPages = Lines(pages.targets);
        QStringList windows;
        for (int w = 0; w < tk::detail::kWindowSlots; ++w)
            if (tk::WindowExists(w))
                windows << u"%1%2%3"_s.arg(w)
                               .arg(tk::WindowVisible(w) ? u" shown"_s : u" hidden"_s)
                               .arg(tk::WindowEnabled(w) ? QString() : u" disabled"_s);
        seen.windows = Lines(windows);
        seen.messages = Lines(recorded.Texts());
        QStringList asked;
        for (const tk::RequesterCall& call : tk::requesterScript.calls)
            asked << call.kind + u'|' + call.title + u'|' + call.prompt;
        seen.requesters = Lines(asked);
        QStringList records;
        AppendRecords(records, "user", schoolRecords.userList, UserRecordFields());
        AppendRecords(records, "form", schoolRecords.formList, FormRecordFields());
        AppendRecords(records, "layout", schoolRecords.profileList, ProfileRecordFields());
        AppendRecords(records, "pupil", schoolRecords.studentList, StudentRecordFields());
        AppendRecords(records, "subject", schoolRecords.subjectList, SubjectRecordFields());
        AppendRecords(records, "report", schoolRecords.reportList, ReportRecordFields());
        records << u"details: "_s + WriteSchoolSettingsVars(schoolDetails);
        records << u"grades: "_s + WriteGradesText(vocabularyState.grades.data(), kGradeSlots);
        records << u"actions: "_s + WriteActionsText(vocabularyState.aiActions.data(), kAiActionSlots);
        records << u"edited layout: "_s + layoutEdit.editedSectionList;
        seen.records = Lines(records);
        QStringList controls;
        if (tk::WindowExists(window)) {
            QList<int> numbers = tk::detail::ControlsOfWindow(window);
            std::sort(numbers.begin(), numbers.end());
            for (const int control : numbers) controls << ControlLine(control);
        }
        seen.controls = Lines(controls);
        return seen;
    }

};

struct ControlEventSweep : SweepFixture, ::testing::WithParamInterface<SweptWindow> {
    // An event a window manager sends, handed on as the main loop does.
    static void Unasked(int window, int control, int subtype) {
        HandleControlEvent(test::UnaskedEvent(window, control, subtype));
        Serve();
    }
};

TEST_P(ControlEventSweep, FocusPointerAndStrayKeysDoNothing) {
    const SweptWindow& swept = GetParam();
    swept.open();
    Serve();
    ASSERT_TRUE(tk::WindowVisible(swept.window)) << swept.name << " did not open";

    // A field's one-line help is shown when it is entered and cleared when it
    // is left; start from none shown.
    tk::Event left;
    left.kind = tk::kEventControl;
    left.subtype = tk::kSubLostFocus;
    ShowFocusHelp(left);
    hub->ClearLog();
    recorded.messages.clear();
    pages.targets.clear();
    tk::requesterScript.calls.clear();
    const Observed before = Observe(swept.window);

    QList<int> controls = tk::detail::ControlsOfWindow(swept.window);
    std::sort(controls.begin(), controls.end());
    ASSERT_FALSE(controls.isEmpty());
    for (const int control : controls) {
        const int kind = tk::ControlKindOf(control);
        if (kind == tk::kNoControl) continue;  // gone with what an earlier control did
        for (const int subtype : test::kUnaskedSubtypes)
            if (test::IsUnaskedFor(kind, subtype)) Unasked(swept.window, control, subtype);
    }

    ExpectNothingActed(before, Observe(swept.window));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ControlEventSweep, ::testing::ValuesIn(kSweptWindows),
                         [](const ::testing::TestParamInfo<SweptWindow>& info) {
                             return std::string(info.param.name);
                         });

// The windows that wait for events in a loop of their own, each run to its
// close box; `run` says in words how the loop ended.
struct SelfRunLoop {
    const char* name;
    int window;
    QString (*run)();
};

std::ostream& operator<<(std::ostream& out, const SelfRunLoop& loop) { return out << loop.name; }

const SelfRunLoop kSelfRunLoops[] = {
    {"Message", kRequesterWindow,
     [] {
         PlaceRequesterWindow(kMainWindow);
         return QString::number(ShowMessageRequester(u"Keep the changes?"_s,
                                                     kMessageYesNoCancel | kMessageQuestion | kMessageHelp));
     }},
    {"Conflict", kConflictWindow,
     [] {
         return QString::number(RunConflictDialog(FirstId(schoolRecords.studentList), FirstId(schoolRecords.subjectList),
                                                  FirstId(schoolRecords.userList), u"Mine."_s, u"Theirs."_s, 0,
                                                  kMainWindow));
     }},
    {"RawEdit", kRawEditWindow,
     [] { return RunRawEditDialog(u"Raw [b]text[/b]"_s, nullptr, u"Raw edit"_s, 0, u"Raw_Edit"_s); }},
    {"TextField", kEditTextFieldWindow, [] { return RunEditTextFieldDialog(u"one|two"_s, u"Text"_s, 0); }},
};

// A loop of its own takes what the window system queues for its window: the
// focus and the pointer passing over every control and a stray key on each,
// then the close box. The loop ends as the close box alone ends it, and acts
// no more than that.
struct SelfRunLoopSweep : SweepFixture, ::testing::WithParamInterface<SelfRunLoop> {
    void TearDown() override {
        tk::CloseWindow(kRequesterWindow);
        SweepFixture::TearDown();
    }
    // Once the loop waits: the unasked events when asked for, then the close.
    void CloseWhenShown(int window, bool unasked) {
        QTimer::singleShot(0, [this, window, unasked] {
            if (unasked) queued = test::QueueUnaskedEvents(window);
            tk::Event close;
            close.kind = tk::kEventClose;
            close.window = window;
            tk::QueueEvent(close);
        });
    }
    // A message draws on a canvas numbered anew at each showing.
    static std::string WithoutDynamic(const std::string& controls) {
        QStringList kept;
        for (const QString& line : QString::fromStdString(controls).split(u'\n'))
            if (line.section(u' ', 0, 0).toInt() < tk::kFirstDynamicControl) kept << line;
        return Lines(kept);
    }
    int queued = 0;
};

TEST_P(SelfRunLoopSweep, FocusPointerAndStrayKeysEndNothingAndDoNothing) {
    const SelfRunLoop& loop = GetParam();
    // Once bare: the window is built and what the close box gives is known.
    CloseWhenShown(loop.window, false);
    const QString closed = loop.run();
    Serve();
    hub->ClearLog();
    recorded.messages.clear();
    pages.targets.clear();
    tk::requesterScript.calls.clear();
    const Observed before = Observe(loop.window);

    CloseWhenShown(loop.window, true);
    EXPECT_EQ(loop.run(), closed) << "the loop ended otherwise than by its close box";
    EXPECT_GT(queued, 0);
    Serve();

    Observed after = Observe(loop.window);
    after.controls = WithoutDynamic(after.controls);
    Observed was = before;
    was.controls = WithoutDynamic(was.controls);
    ExpectNothingActed(was, after);
}

INSTANTIATE_TEST_SUITE_P(EveryOwnLoop, SelfRunLoopSweep, ::testing::ValuesIn(kSelfRunLoops),
                         [](const ::testing::TestParamInfo<SelfRunLoop>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace qm::control_event_sweep_test
