/*
 * Finds a field's row in a fixed table, finishes its text and puts it into the help control named
 * by that row. ShowFocusHelp sees each control event before it is dispatched, so it returns early
 * for kinds other than focus and change. Help controls are found by number and may not exist at
 * the time, so each is tested before it is read or written.
 */
#include "handlers/focus_help.h"

#include "core/text_utilities.h"
#include "model/session_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/terminology.h"

namespace qm {

namespace {

// How a row's text is finished: Terms passes it through ApplyTerminology, ProgramTitle adds the
// program's title and a full stop, Plain leaves it alone. A text with words such as [form] needs
// Terms, or the brackets would be shown as they stand.
enum class Words { Plain, Terms, ProgramTitle };

// One row serves the fields first to last, both included: 464 to 469 share one text. The text is a
// UTF-8 literal, decoded each time it is asked for.
struct FieldHelp {
    int first, last;  // the fields
    int help;         // the control that shows the text
    const char* text;
    Words words;
};

// The school details' alert text ends with the program's name.
constexpr FieldHelp kFieldHelp[] = {
    {523, 523, 537, "Type the teachers name as it would be printed on the front of the report.", Words::Plain},
    {524, 524, 537, "The username should be unique and at least 5 alphanumeric characters long.", Words::Plain},
    {525, 525, 537, "Include at least 8 characters, use upper and lowercase letters and numbers.", Words::Plain},
    {526, 526, 537, "Type the password in again to verify it.", Words::Plain},
    {528, 528, 537, "Choose the [form] the teacher will want to access most frequently.", Words::Terms},
    {532, 532, 537, "Enter access rights (a list of [forms], empty for just the selected [form], * for all).",
     Words::Terms},
    {533, 533, 537,
     "Enter past reports access rights (a list of [forms], empty for just the selected [form], * for all).",
     Words::Terms},
    {534, 534, 537, "Enter a list of subjects they teach (leave blank for all).", Words::Plain},
    {551, 551, 560, "Type the [form] name as printed.  Tip: It's best to enter the last [forms] first.", Words::Terms},
    {557, 557, 560,
     "Optional: Enter the name of the [form] as it appears in a csv file, use a comma to separate variations.",
     Words::Terms},
    {622, 622, 627, "Type the layout name (it is not normally displayed in reports).", Words::Plain},
    {804, 804, 808, "Type the subject as it would be displayed in reports.", Words::Plain},
    {819, 819, 821, "Type the report name.", Words::Plain},
    {780, 780, 793, "Type the [student] UPN.", Words::Terms},
    {781, 781, 793, "Forename as printed on the front of the report.", Words::Plain},
    {782, 782, 793, "Forename as printed within the report.", Words::Plain},
    {783, 783, 793, "Surname as printed on the front of the report.", Words::Plain},
    {789, 789, 793, "Parents e-mail address, use ';' for more than one.", Words::Plain},
    {273, 273, 296, "Type the name of the school, you can use more than one line.", Words::Plain},
    {274, 274, 296, "Type the full school address.", Words::Plain},
    {275, 275, 296, "Type the school telephone number.", Words::Plain},
    {276, 276, 296, "Type the school internet website URL.", Words::Plain},
    {277, 277, 296, "Type the official e-mail contact for the school.", Words::Plain},
    {295, 295, 296, "The alert will be shown when a teachers starts ", Words::ProgramTitle},
    {464, 469, 484, "Enter the size of the margin in mm.", Words::Plain},
    {470, 470, 484, "Enter the size of the margin in pixels.", Words::Plain},
    {471, 472, 484, "Type the header text, you can enter keywords in square brackets.", Words::Plain},
    {473, 474, 484, "Type the footer text, you can enter keywords in square brackets.", Words::Plain},
};

// Each `help` number used in the table has to be listed here as well; a missing one would keep its
// text after the focus has left.
constexpr int kHelpControls[] = {537, 560, 627, 808, 821, 793, 296, 484};

// The first row that holds the number wins. The ranges do not overlap, so the order of the rows is
// free as long as that stays so. Null for a field without help.
const FieldHelp* HelpOf(int field) {
    for (const FieldHelp& h : kFieldHelp)
        if (field >= h.first && field <= h.last) return &h;
    return nullptr;
}

// Clears by list and not by the field just left, so the caller need not know which text is
// showing.
void ClearHelpControls() {
    for (int control : kHelpControls)
        if (tk::ControlExists(control)) tk::SetText(control, QString());
}

}  // namespace

// `helpControl` is set to 0 for a field without help, so a caller cannot act on an old number.
// Field 466, for example, gives 484 and the text about millimetres.
QString FocusHelpText(int field, int* helpControl) {
    const FieldHelp* h = HelpOf(field);
    if (helpControl) *helpControl = h ? h->help : 0;
    if (!h) return QString();
    const QString text = QString::fromUtf8(h->text);
    switch (h->words) {
    case Words::Terms: return ApplyTerminology(text);
    case Words::ProgramTitle: return text + programIdentity.programTitle + QLatin1Char('.');
    case Words::Plain: break;
    }
    return text;
}

// Losing focus is handled first and without a look at the field, which may have no help or no
// longer exist. A change shows the help even when the field holds text; only gaining focus depends
// on its being empty.
void ShowFocusHelp(const tk::Event& event) {
    if (event.subtype == tk::kSubLostFocus) {
        ClearHelpControls();
        return;
    }
    if (event.subtype != tk::kSubGotFocus && event.subtype != tk::kSubChange) return;
    if (!tk::ControlExists(event.control)) return;
    // A field entered while it holds text keeps the help as it is.
    if (event.subtype == tk::kSubGotFocus && !TrimSpaces(tk::GetText(event.control)).isEmpty()) return;
    int help = 0;
    const QString text = FocusHelpText(event.control, &help);
    // Change events repeat while the teacher types, so a help text already showing is not set
    // again.
    if (help == 0 || !tk::ControlExists(help) || tk::GetText(help) == text) return;
    tk::SetText(help, text);
}

}  // namespace qm
