// The filters dialogs: the library and the applied stack of Tools > Filters, copying filters from another
// file, and the filter editor with its fields, operators and value boxes, through real views.

#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <clocale>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <boost/optional/optional_io.hpp>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/mstream.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "manage/editfilterwnd.h"
#include "manage/filtercriteria.h"
#include "manage/filters.h"
#include "manage/importfilterswnd.h"
#include "manage/managedialogsimpl.h"
#include "manage/managehelp.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "style/bitmapmanager.h"
#include "tests/support/choosefile.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

using Names = std::vector<std::string>;

// The filter as the project file holds it, to compare whole filters.
std::string text_of(ActivityFilter const& filter)
{
    // The document owns the nodes it creates and frees them with itself. The root element merely
    // gives the filter a parent to write into.
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* const root = document.NewElement("root");
    document.InsertEndChild(root);
    filter.serializeFilter(root);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStr points into the printer's buffer, and the std::string return value copies the text
    // before the printer goes away.
    return printer.CStr();
}

ActivityFilter filter_named(wxString const& name, std::string const& idContains = "A")
{
    ActivityFilter filter(name, true);
    // The criterion is a local passed by address, so the filter has to hold a copy of its own to
    // remain usable after the return.
    StringCriteria const criteria("ID", "Contains", wxString::FromUTF8(idContains), " ");
    filter.addCriteria(&criteria);
    return filter;
}

// Ties together the four tables the editor relies on: the fixed fields, the kind of a field, the
// operators of a kind and the criterion a field starts with. The kind given by the name must equal
// the kind of the criterion created for it.
TEST(FilterCriteriaTest, FieldsKindsAndOperators)
{
    std::vector<wxString> const& fields = filter_fixed_fields();
    ASSERT_EQ(fields.size(), 24u);
    EXPECT_EQ(fields[0], "ID");
    EXPECT_EQ(fields[2], "Calendar");
    EXPECT_EQ(fields[3], "Original Duration");
    EXPECT_EQ(fields[9], "Actual Dates");
    EXPECT_EQ(fields[23], "Estimated Finish");

    struct Case {
        char const* field;
        CriteriaType kind;
        std::size_t operators;
    };
    // A name outside the fixed fields counts as an activity code, and the match minds case: "ID"
    // is a text field with six operators, while "id" is taken for a code and gets two.
    for (Case const& c : {Case{"ID", CriteriaType::String, 6}, Case{"Description", CriteriaType::String, 6},
                          Case{"Percent Complete", CriteriaType::Number, 8}, Case{"Path Float", CriteriaType::Number, 8},
                          Case{"Late Finish", CriteriaType::DateTime, 6}, Case{"Calendar", CriteriaType::Calendar, 2},
                          Case{"Phase", CriteriaType::ActivityCode, 2}, Case{"id", CriteriaType::ActivityCode, 2}}) {
        EXPECT_EQ(filter_field_kind(c.field), c.kind) << c.field;
        EXPECT_EQ(filter_operators(c.kind).size(), c.operators) << c.field;
        std::unique_ptr<Criteria> const fresh = new_filter_criteria(c.field, pt::ptime(gr::date(2024, 3, 4)));
        EXPECT_EQ(fresh->getType(), c.kind) << c.field;
        EXPECT_EQ(fresh->getEquality(), "Is Equal To") << c.field;
    }
    EXPECT_EQ(filter_operators(CriteriaType::Number)[1], "Greater Than Or Equal To");
    EXPECT_EQ(filter_operators(CriteriaType::DateTime)[0], "Later Than");
    // A text criterion starts with a single space in both values, not with an empty string. The
    // date argument plays no part for a text field, so an unset time will do.
    auto const text = new_filter_criteria("ID", pt::ptime());
    EXPECT_EQ(static_cast<StringCriteria&>(*text).getValue1(), " ");
    EXPECT_EQ(static_cast<StringCriteria&>(*text).getValue2(), " ");
    auto const date = new_filter_criteria("Early Start", pt::ptime(gr::date(2024, 3, 4)));
    EXPECT_EQ(static_cast<DateTimeCriteria&>(*date).getValue2(), pt::ptime(gr::date(2024, 3, 4)));
}

// Whole numbers show without decimals, and fractions get at least two: 2.5 becomes "2.50", while
// 1.125 keeps its third digit. 5000000000 lies beyond 32 bits and must not be cut down. Each text
// has to read back as exactly the same double.
TEST(FilterCriteriaTest, NumbersShowWithoutLossAndReadOnlyWhole)
{
    struct Shown {
        double value;
        char const* text;
    };
    for (Shown const& c : {Shown{5, "5"}, Shown{2.5, "2.50"}, Shown{1.25, "1.25"}, Shown{-3, "-3"},
                           Shown{0, "0"}, Shown{1.125, "1.125"}, Shown{0.1, "0.10"},
                           Shown{5000000000.0, "5000000000"}, Shown{-2147483649.0, "-2147483649"},
                           Shown{1.0 / 3.0, "0.3333333333333333"}}) {
        wxString const text = format_filter_number(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        double back = 0;
        // ToCDouble expects a decimal point whatever the current locale, so this also fails if the
        // text was written with a comma.
        ASSERT_TRUE(text.ToCDouble(&back)) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
    struct Read {
        char const* text;
        boost::optional<double> value;
    };
    // The whole text must form a number. "7.5x" is refused although it begins with one, and so is
    // the unfinished exponent "1e". Empty text yields none, not zero.
    for (Read const& c : {Read{"7.5", 7.5}, Read{"-2", -2.0}, Read{"", boost::none}, Read{"abc", boost::none},
                          Read{"7.5x", boost::none}, Read{"1e", boost::none}, Read{"-", boost::none}})
        EXPECT_EQ(read_filter_number(c.text), c.value) << c.text;
}

TEST(FilterCriteriaTest, NumbersShownInAnyLocaleReadBackInTheEditor)
{
    // Called with a null locale, setlocale just reports the current one. The name is copied into a
    // string because later calls may overwrite the buffer it points to.
    std::string const previous = std::setlocale(LC_ALL, nullptr);
    for (char const* locale : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(locale);
        // The German and Turkish locales must be installed on the machine: setlocale returns null
        // for an unknown one, and the test stops here.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        for (double const value : {2.5, 0.1, 1.125, -7.75, 1.0 / 3.0, 48500.0, 1e-7}) {
            wxString const text = format_filter_number(value);
            // Both of these locales write decimals with a comma, so a formatter that follows the
            // locale would be caught here.
            EXPECT_EQ(text.find(','), wxString::npos) << text.utf8_string();
            EXPECT_EQ(read_filter_number(text), boost::optional<double>(value)) << text.utf8_string();
        }
    }
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(FilterCriteriaTest, UniqueNamesCountFromTheNameFirstGiven)
{
    std::vector<ActivityFilter> library;
    EXPECT_EQ(unique_filter_name(library, "Untitled"), "Untitled");
    library.emplace_back("Untitled", true);
    library.emplace_back("Untitled 1", true);
    library.emplace_back("", true);
    // "Untitled" and "Untitled 1" are taken, so counting goes on to 2. The comparison minds case,
    // which leaves "untitled" free.
    EXPECT_EQ(unique_filter_name(library, "Untitled"), "Untitled 2");
    EXPECT_EQ(unique_filter_name(library, "untitled"), "untitled");
    // An empty name obeys the same rule: it is taken, so a space and the number 1 are appended to
    // nothing.
    EXPECT_EQ(unique_filter_name(library, ""), " 1");
    // The number is added to the whole name as given. "Untitled 1" is not continued as "Untitled
    // 2" but becomes "Untitled 1 1".
    EXPECT_EQ(unique_filter_name(library, "Untitled 1"), "Untitled 1 1");
}

// Supplies the bitmap manager with a blank picture made in memory, so the tests need no picture
// file. The manager is shared by the whole process, and the static flag keeps later tests from
// loading the picture again.
void preload_filter_pictures()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // The PNG handler has to be registered before the image can be saved in that format.
    wxInitAllImageHandlers();
    wxImage const image(16, 15);
    wxMemoryOutputStream png;
    image.SaveFile(png, wxBITMAP_TYPE_PNG);
    // The buffer is sized from the stream first, since CopyTo fills existing memory and does not
    // allocate.
    std::vector<unsigned char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    theBitmapManager.preloadBitmap("go_down_png", bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Runs the action on the editor as a user would, then presses its button.
class EditAndPress : public wxExpectModalBase<EditFilterWnd, EditAndPress> {
public:
    // The action may be null, in which case the editor is left as it opened and just the button is
    // pressed.
    EditAndPress(std::function<void(EditFilterWnd&)> action, int button)
        : m_action(std::move(action)), m_button(button)
    {
    }

protected:
    // Runs in place of showing the editor when a test expects it through wxTEST_DIALOG. The button
    // event lets the editor's own handler finish or undo the edits first; the returned id then
    // becomes the result of ShowModal, so both must name the same button.
    int OnInvoked(EditFilterWnd* dialog) const override
    {
        if (m_action)
            m_action(*dialog);
        wxCommandEvent press(wxEVT_BUTTON, m_button);
        press.SetEventObject(dialog->FindWindow(m_button));
        dialog->ProcessWindowEvent(press);
        return m_button;
    }

private:
    std::function<void(EditFilterWnd&)> m_action;
    int m_button;
};

EditAndPress rename_to(wxString const& name)
{
    // The name is captured by value because the lambda runs after this function has returned.
    return EditAndPress([name](EditFilterWnd& editor) { editor.nameText()->SetValue(name); }, wxID_OK);
}

EditAndPress accept() { return EditAndPress(nullptr, wxID_OK); }

// Drives the dialogs with hand-made events and describes lists, rows and stacks as plain strings,
// so one comparison covers order and content together. The dialog's library and stack are read
// separately from those of the project, which must differ until Apply or OK.
class FiltersTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // The view comes first, then the picture and the installed handlers, since a test may open
        // a dialog as soon as this returns.
        ViewFixture::SetUp();
        preload_filter_pictures();
        installManageDialogs();
        manage_help() = [this](int section) { m_help.push_back(section); };
    }
    void TearDown() override
    {
        // The help hook captures the fixture, so it is emptied while the fixture still exists. The
        // other global hooks are reset too, so that nothing carries over into the next test.
        manage_help() = nullptr;
        lagDatePrompt() = nullptr;
        viewDialogs().manage = nullptr;
        ViewFixture::TearDown();
    }
    // A plan of four activities with the library and stack given; the layout stack starts in the mode.
    void openPlan(std::vector<ActivityFilter> library, std::vector<FilterOption> const& stack = {},
                  int mode = AppliedFilters::Show)
    {
        // The plan is prepared in a separate project and then opened through the fixture, so the
        // dialogs work on the opened document and not on this local object.
        ProjectManager project;
        fill_project(project, 4);
        auto const manager = project.getActiveLayout()->SP()->activityManager();
        // Phase gets two values and Area none. The order in which the codes are added is the order
        // the field choice shows later.
        ActivityCode phase("Phase");
        phase.addValue("Design");
        phase.addValue("Build");
        manager->addNewCode(phase);
        manager->addNewCode(ActivityCode("Area"));
        project.setActivityFilters(library);
        AppliedFilters applied(&project);
        applied.setFilters(stack);
        applied.setMode(mode);
        project.getActiveLayout()->setAppliedFilters(applied);
        ASSERT_NE(open(project), nullptr);
        // Starts the document unmodified, so a later modified flag can be put down to the dialog
        // under test.
        m_document->Modify(false);
    }
    ProjectManager& project() const { return *m_document->PM(); }
    LayoutData& layout() const { return *project().getActiveLayout(); }
    // Names in the project's stored library. Dialog.library() is the working copy and may run
    // ahead of it.
    Names library() const
    {
        std::vector<ActivityFilter> filters;
        project().getActivityFilters(filters);
        Names names;
        for (ActivityFilter const& filter : filters)
            names.push_back(filter.getName().utf8_string());
        return names;
    }
    static Names listed(wxListBox const& list)
    {
        Names names;
        for (unsigned line = 0; line < list.GetCount(); ++line)
            names.push_back(list.GetString(line).utf8_string());
        return names;
    }
    static Names names(std::vector<ActivityFilter> const& filters)
    {
        Names out;
        for (ActivityFilter const& filter : filters)
            out.push_back(filter.getName().utf8_string());
        return out;
    }
    // Each row as "name|from|action", the choices empty where the row has none.
    static Names rows(FieldListCtrl& list)
    {
        Names out;
        for (unsigned index = 0; index < list.rowCount(); ++index) {
            FieldListCtrl::Row* const row = list.row(list.rowIndexId(index));
            std::string line = static_cast<wxStaticText*>(row->control("Filter"))->GetLabel().utf8_string();
            // The top row has no choices, so it reads "Late||", while a lower one reads for
            // example "Late|Last Filter|Exclusive". The checked cast returns null for the blank
            // texts and leaves the part empty.
            for (char const* column : {"Filter From", "Action"}) {
                line += "|";
                // The list fills the first row's empty cells with blank texts.
                if (auto* const choice = wxDynamicCast(row->control(column), wxChoice))
                    line += choice->GetStringSelection().utf8_string();
            }
            out.push_back(line);
        }
        return out;
    }
    // Each option as "name|all or last|action".
    static Names options(AppliedFilters const& stack)
    {
        // Reads the stored values and not the row, so the top option shows here what its row
        // hides: "Late|all|1" for a row that reads "Late||".
        std::vector<FilterOption> all;
        stack.getFilters(all);
        Names out;
        for (FilterOption const& option : all)
            out.push_back(option.filter.getName().utf8_string() + (option.sampleAll ? "|all|" : "|last|") +
                          std::to_string(option.action));
        return out;
    }
    // The event goes straight to the dialog, so it arrives even when the button is disabled. Tests
    // use this to check that a handler refuses by itself.
    static void press(wxDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    static void pick(Filters& dialog, int line)
    {
        // Setting the selection from code sends no event, so the one a user's click would cause is
        // built by hand. Without it the dialog would not update its buttons.
        dialog.availableList()->SetSelection(line);
        wxCommandEvent event(wxEVT_LISTBOX, Filters::ID_AVAILABLE);
        event.SetEventObject(dialog.availableList());
        event.SetInt(line);
        dialog.ProcessWindowEvent(event);
    }
    static void selectRow(FieldListCtrl& list, unsigned index) { list.setSelection(list.rowIndexId(index)); }
    static void choose(wxChoice* choice, int index)
    {
        // As with the list box, the selection set in code is silent. The event carries index and
        // text like a real choice, and it travels up from the control to the dialog.
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        event.SetString(choice->GetString(index));
        choice->ProcessWindowEvent(event);
    }
    // Returns null where the row has no choice in that column, as in the top row, so callers must
    // pass a lower one.
    static wxChoice* rowChoice(FieldListCtrl& list, unsigned index, char const* column)
    {
        return wxDynamicCast(list.row(list.rowIndexId(index))->control(column), wxChoice);
    }
    static bool enabled(wxDialog& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }
    template <typename Action>
    unsigned hintsOf(Action const& action)
    {
        // While the view is frozen, the hints raised by the action stay pending. They have to be
        // read before the thaw releases them.
        m_view->updateFreeze();
        action();
        unsigned const flags = m_view->pendingHints().m_flags;
        m_view->updateThaw();
        return flags;
    }

    std::vector<int> m_help;
};

TEST_F(FiltersTest, NewFiltersTakeTheNextFreeNameAndCancelAddsNothing)
{
    openPlan({});
    Filters dialog(m_view, nullptr);
    // Three accepted editors give "Untitled", "Untitled 1" and "Untitled 2". The first empty name
    // is accepted as it stands, the second collides with it and becomes " 1", and the cancelled
    // editor leaves no entry.
    for (int n = 0; n < 3; ++n)
        wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_NEW), accept());
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_NEW), rename_to(""));
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_NEW), rename_to(""));
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_NEW), EditAndPress(nullptr, wxID_CANCEL));
    Names const expected{"Untitled", "Untitled 1", "Untitled 2", "", " 1"};
    EXPECT_EQ(names(dialog.library()), expected);
    EXPECT_EQ(listed(*dialog.availableList()), expected);
    // Nothing reaches the project before Apply or OK.
    EXPECT_TRUE(library().empty());
    EXPECT_FALSE(m_document->IsModified());
    // Adding a filter does not select it, so the buttons that need a selected line stay off.
    for (int id : {Filters::ID_AVAIL_DELETE, Filters::ID_AVAIL_EDIT, Filters::ID_ADD_ACTIVE, Filters::ID_ARROW})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    EXPECT_TRUE(enabled(dialog, Filters::ID_AVAIL_NEW));
    EXPECT_TRUE(enabled(dialog, Filters::ID_IMPORT));
}

TEST_F(FiltersTest, EditRenamesUniquelyAndReplacesOnlyTheUpperAppliedCopy)
{
    ActivityFilter const late = filter_named("Late", "A10");
    // The same filter is applied twice with different options, so the test can tell which copy an
    // edit reaches.
    openPlan({late, filter_named("Early")}, {FilterOption(late, true, 1), FilterOption(late, false, 2)});
    Filters dialog(m_view, nullptr);
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"Late||", "Late|Last Filter|Exclusive"}));

    // Unrenamed: same name and place, the first applied copy takes the edit.
    pick(dialog, 0);
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_EDIT), EditAndPress(
                                                              [](EditFilterWnd& editor) {
                                                                  // Setting a radio button from code sends no event,
                                                                  // so the editor learns of the switch to matching any
                                                                  // criterion from the event that follows.
                                                                  editor.matchAnyRadio()->SetValue(true);
                                                                  wxCommandEvent any(wxEVT_RADIOBUTTON,
                                                                                     EditFilterWnd::ID_MATCH_ANY);
                                                                  any.SetEventObject(editor.matchAnyRadio());
                                                                  editor.ProcessWindowEvent(any);
                                                              },
                                                              wxID_OK));
    EXPECT_EQ(names(dialog.library()), (Names{"Late", "Early"}));
    std::vector<FilterOption> stack;
    dialog.stack().getFilters(stack);
    // The library entry and the upper copy changed. The lower copy still matches all criteria,
    // which shows that the applied filters are copies and not references.
    EXPECT_FALSE(dialog.library()[0].getMatchesAll());
    EXPECT_FALSE(stack[0].filter.getMatchesAll());
    EXPECT_TRUE(stack[1].filter.getMatchesAll());

    // Renamed onto another filter's name: numbered; the label of the upper row follows.
    pick(dialog, 0);
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_EDIT), rename_to("Early"));
    // The edited filter sits at index 0 and wants a name that index 1 holds, so it becomes "Early
    // 1" and keeps its place. The lower applied copy is still called "Late".
    EXPECT_EQ(names(dialog.library()), (Names{"Early 1", "Early"}));
    EXPECT_EQ(options(dialog.stack()), (Names{"Early 1|all|1", "Late|last|2"}));
    EXPECT_EQ(rows(*dialog.activeList())[0], "Early 1||");

    // A cancelled edit changes nothing and leaves no selection.
    pick(dialog, 1);
    // The new name is typed and then dropped with the editor, so neither the library nor the list
    // may show "Gone".
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_EDIT), EditAndPress(
                                                              [](EditFilterWnd& editor) {
                                                                  editor.nameText()->SetValue("Gone");
                                                              },
                                                              wxID_CANCEL));
    EXPECT_EQ(names(dialog.library()), (Names{"Early 1", "Early"}));
    EXPECT_FALSE(enabled(dialog, Filters::ID_AVAIL_EDIT));
}

TEST_F(FiltersTest, DeletingALibraryFilterRemovesItsUpperAppliedRowOnly)
{
    ActivityFilter const late = filter_named("Late");
    ActivityFilter const early = filter_named("Early");
    // Late lies above and below Early, with different options. Deleting the library's Late must
    // take the copy with "all" and 1 and leave the one with "last" and 2.
    openPlan({late, early}, {FilterOption(late, true, 1), FilterOption(early, false, 4), FilterOption(late, false, 2)});
    Filters dialog(m_view, nullptr);

    pick(dialog, 0);
    press(dialog, Filters::ID_AVAIL_DELETE);
    // The next line takes the selection; the top applied copy went and the next row lost its choices.
    EXPECT_EQ(listed(*dialog.availableList()), (Names{"Early"}));
    EXPECT_EQ(dialog.availableList()->GetSelection(), 0);
    EXPECT_TRUE(enabled(dialog, Filters::ID_AVAIL_EDIT));
    EXPECT_EQ(options(dialog.stack()), (Names{"Early|last|4", "Late|last|2"}));
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"Early||", "Late|Last Filter|Exclusive"}));

    // Deleting the last line leaves nothing selected and the four controls off.
    press(dialog, Filters::ID_AVAIL_DELETE);
    EXPECT_TRUE(listed(*dialog.availableList()).empty());
    for (int id : {Filters::ID_AVAIL_DELETE, Filters::ID_AVAIL_EDIT, Filters::ID_ADD_ACTIVE, Filters::ID_ARROW})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    EXPECT_EQ(options(dialog.stack()), (Names{"Late|last|2"}));
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"Late||"}));
}

TEST_F(FiltersTest, AddingMovingAndRemovingKeepRowsAndStackInStep)
{
    openPlan({filter_named("One"), filter_named("Two"), filter_named("Three")});
    Filters dialog(m_view, nullptr);
    for (int id : {Filters::ID_ACTIVE_DELETE, Filters::ID_CLEAR, Filters::ID_MOVE_UP, Filters::ID_MOVE_DOWN})
        EXPECT_FALSE(enabled(dialog, id)) << id;

    // Without a selection each button says so and changes nothing.
    struct Refusal {
        int button;
    };
    // These buttons are disabled, yet the events reach their handlers. Each must answer with its
    // own message, four captions in all, and leave the stack alone.
    for (Refusal const& r : {Refusal{Filters::ID_ADD_ACTIVE}, Refusal{Filters::ID_ACTIVE_DELETE},
                             Refusal{Filters::ID_MOVE_UP}, Refusal{Filters::ID_MOVE_DOWN}})
        press(dialog, r.button);
    EXPECT_EQ(m_captions, (std::vector<wxString>(4, "No Filter Selected")));
    EXPECT_TRUE(options(dialog.stack()).empty());

    pick(dialog, 0);
    press(dialog, Filters::ID_ADD_ACTIVE);
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"One||"}));
    // One row is enough to enable all four, including the two moves, which have nowhere to go yet.
    for (int id : {Filters::ID_ACTIVE_DELETE, Filters::ID_CLEAR, Filters::ID_MOVE_UP, Filters::ID_MOVE_DOWN})
        EXPECT_TRUE(enabled(dialog, id)) << id;
    pick(dialog, 1);
    // A double click on an available filter does the same as the Add button, and the new row
    // becomes the selected one.
    wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK, Filters::ID_AVAILABLE);
    doubleClick.SetEventObject(dialog.availableList());
    dialog.ProcessWindowEvent(doubleClick);
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"One||", "Two|All Activities|Inclusive"}));
    EXPECT_EQ(dialog.activeList()->selectedId(), dialog.activeList()->rowIndexId(1));

    // The top option's own values, set while it was lower, come back when it returns below.
    choose(rowChoice(*dialog.activeList(), 1, "Filter From"), 1);
    choose(rowChoice(*dialog.activeList(), 1, "Action"), 2);
    EXPECT_EQ(options(dialog.stack()), (Names{"One|all|1", "Two|last|4"}));
    // Two becomes the top row and loses its choices, but its option still holds "last" and 4. One
    // gets choices that show its own stored values.
    press(dialog, Filters::ID_MOVE_UP);
    EXPECT_EQ(options(dialog.stack()), (Names{"Two|last|4", "One|all|1"}));
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"Two||", "One|All Activities|Inclusive"}));
    press(dialog, Filters::ID_MOVE_UP); // the top stays
    EXPECT_EQ(options(dialog.stack()), (Names{"Two|last|4", "One|all|1"}));
    press(dialog, Filters::ID_MOVE_DOWN);
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"One||", "Two|Last Filter|Invert"}));
    press(dialog, Filters::ID_MOVE_DOWN); // the bottom stays
    EXPECT_EQ(options(dialog.stack()), (Names{"One|all|1", "Two|last|4"}));

    selectRow(*dialog.activeList(), 0);
    press(dialog, Filters::ID_ACTIVE_DELETE);
    // Two moves to the top and its choices vanish, while its stored option is untouched. It also
    // takes over the selection, so the next press removes it without a new pick.
    EXPECT_EQ(rows(*dialog.activeList()), (Names{"Two||"}));
    EXPECT_EQ(options(dialog.stack()), (Names{"Two|last|4"}));
    press(dialog, Filters::ID_ACTIVE_DELETE);
    EXPECT_TRUE(rows(*dialog.activeList()).empty());
    for (int id : {Filters::ID_ACTIVE_DELETE, Filters::ID_CLEAR, Filters::ID_MOVE_UP, Filters::ID_MOVE_DOWN})
        EXPECT_FALSE(enabled(dialog, id)) << id;
}

TEST_F(FiltersTest, ApplyAndOkWriteBothCopiesWhileCancelKeepsWhatWasApplied)
{
    ActivityFilter const late = filter_named("Late", "A10");
    // The same filter is in the library and in the stack, since the dialog writes the two back
    // separately.
    openPlan({late}, {FilterOption(late, true, 1)});
    {
        // Clear, then Cancel: the layout keeps its stack.
        Filters dialog(m_view, nullptr);
        press(dialog, Filters::ID_CLEAR);
        press(dialog, wxID_CANCEL);
        EXPECT_EQ(options(layout().getAppliedFilters()), (Names{"Late|all|1"}));
        EXPECT_FALSE(m_document->IsModified());
    }
    {
        // Apply with nothing changed is no change to the document.
        Filters dialog(m_view, nullptr);
        press(dialog, wxID_APPLY);
        EXPECT_FALSE(m_document->IsModified());
    }
    Filters dialog(m_view, nullptr);
    wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_NEW), rename_to("Mine"));
    press(dialog, Filters::ID_CLEAR);
    // No radio button is set here. The event alone has to switch the dialog to Hide, as the stored
    // mode shows after Apply.
    wxCommandEvent hide(wxEVT_RADIOBUTTON, Filters::ID_HIDE);
    dialog.ProcessWindowEvent(hide);
    // Apply reports its changes to the view as one set of hints, and OK further down has to raise
    // the same set.
    unsigned const hints = hintsOf([&] { press(dialog, wxID_APPLY); });
    EXPECT_EQ(hints, 0x180Cu);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(library(), (Names{"Late", "Mine"}));
    EXPECT_TRUE(options(layout().getAppliedFilters()).empty());
    EXPECT_EQ(layout().getAppliedFilters().getMode(), AppliedFilters::Hide);
    // Apply keeps the dialog's copies as the base of further changes; Cancel then drops only those.
    pick(dialog, 1);
    // These two changes come after Apply, so Cancel must drop them while the applied "Mine", the
    // empty stack and the Hide mode remain in the project.
    press(dialog, Filters::ID_ADD_ACTIVE);
    press(dialog, Filters::ID_AVAIL_DELETE);
    press(dialog, wxID_CANCEL);
    EXPECT_EQ(library(), (Names{"Late", "Mine"}));
    EXPECT_TRUE(options(layout().getAppliedFilters()).empty());

    // Apply left the document modified, so the flag is cleared to make the check after OK
    // meaningful.
    m_document->Modify(false);
    Filters again(m_view, nullptr);
    // A newly opened dialog takes its mode from the layout, where Apply has stored Hide.
    EXPECT_TRUE(again.FindWindow(Filters::ID_HIDE) != nullptr &&
                static_cast<wxRadioButton*>(again.FindWindow(Filters::ID_HIDE))->GetValue());
    pick(again, 0);
    press(again, Filters::ID_ADD_ACTIVE);
    unsigned const okHints = hintsOf([&] { press(again, wxID_OK); });
    EXPECT_EQ(okHints, 0x180Cu);
    EXPECT_EQ(options(layout().getAppliedFilters()), (Names{"Late|all|1"}));
    EXPECT_TRUE(m_document->IsModified());
    // The command history holds nothing: filters are written without undo.
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());

    // The dialog object lives until the end of the test and can therefore still take the Help
    // command after OK.
    press(again, wxID_HELP);
    EXPECT_EQ(m_help, std::vector<int>{1020});
}

// Highlight and Select have buttons that stay hidden, so a layout in one of these modes shows
// neither visible button checked. The dialog has to carry the mode along unseen and write it back,
// unless the user picks another one.
TEST_F(FiltersTest, HighlightAndSelectModesSurviveUntilShowOrHideIsPicked)
{
    struct Case {
        int mode;
        bool pickShow;
        int stored;
    };
    for (Case const& c : {Case{AppliedFilters::Highlight, false, AppliedFilters::Highlight},
                          Case{AppliedFilters::Select, false, AppliedFilters::Select},
                          Case{AppliedFilters::Select, true, AppliedFilters::Show}}) {
        // Each case opens a plan of its own, since the starting mode is part of the stored layout.
        openPlan({filter_named("F")}, {}, c.mode);
        {
            Filters dialog(m_view, nullptr);
            auto radio = [&dialog](int id) { return static_cast<wxRadioButton*>(dialog.FindWindow(id)); };
            EXPECT_FALSE(radio(Filters::ID_SHOW)->GetValue());
            EXPECT_FALSE(radio(Filters::ID_HIDE)->GetValue());
            EXPECT_FALSE(radio(Filters::ID_HIGHLIGHT)->IsShown());
            EXPECT_FALSE(radio(Filters::ID_SELECT)->IsShown());
            if (c.pickShow) {
                wxCommandEvent show(wxEVT_RADIOBUTTON, Filters::ID_SHOW);
                dialog.ProcessWindowEvent(show);
            }
            // The new filter gives Apply something else to write, so the mode is checked after a
            // real change to the project.
            wxTEST_DIALOG(press(dialog, Filters::ID_AVAIL_NEW), accept());
            press(dialog, wxID_APPLY);
        }
        EXPECT_EQ(layout().getAppliedFilters().getMode(), c.stored) << c.mode;
        // The dialog is already gone when its view closes. The document must be closed before the
        // next case opens another plan.
        m_manager->CloseDocument(m_document, true);
        settle();
    }
}

// Opens the file in the import dialog, selects the lines given in that order and presses OK.
class ImportLines : public wxExpectModalBase<ImportFiltersWnd, ImportLines> {
public:
    ImportLines(wxString path, std::vector<int> lines) : m_path(std::move(path)), m_lines(std::move(lines)) {}

protected:
    int OnInvoked(ImportFiltersWnd* dialog) const override
    {
        // A second expectation runs inside the first: the Open button brings up a file dialog,
        // which ChooseFile answers with the path while the import dialog is still being handled.
        wxTEST_DIALOG(
            {
                wxCommandEvent open(wxEVT_BUTTON, ImportFiltersWnd::ID_OPEN);
                dialog->ProcessWindowEvent(open);
            },
            ChooseFile(m_path));
        // The list allows several lines at once, so each call adds to the selection. OK then lets
        // the dialog collect what is selected before this function returns.
        for (int line : m_lines)
            dialog->filterList()->SetSelection(line);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
        return wxID_OK;
    }

private:
    wxString m_path;
    std::vector<int> m_lines;
};

TEST_F(FiltersTest, ImportCopiesChosenFiltersInTheOtherLibrarysOrderAndNumbersClashes)
{
    openPlan({filter_named("Late")});
    ProjectManager other;
    fill_project(other, 1);
    // The other file's Late looks for "B" and the project's own for "A", so the test can tell
    // which of the two was imported.
    std::vector<ActivityFilter> theirs{filter_named("Late", "B"), filter_named("Middle"), filter_named("Critical")};
    other.setActivityFilters(theirs);
    std::string const otherPath = path("Other.qvx");
    ASSERT_TRUE(other.serializer().serialize(wxString(otherPath), false));

    Filters dialog(m_view, nullptr);
    wxTEST_DIALOG(press(dialog, Filters::ID_IMPORT), ImportLines(otherPath, {2, 0}));
    EXPECT_EQ(listed(*dialog.availableList()), (Names{"Late", "Late 1", "Critical"}));
    // Comparing the written form shows that the copy differs from its source in nothing but the
    // name.
    EXPECT_EQ(text_of(dialog.library()[1]), text_of(filter_named("Late 1", "B")));
    EXPECT_TRUE(m_captions.empty());

    // Opening a second file replaces the list and the file name.
    ProjectManager empty;
    fill_project(empty, 1);
    std::string const emptyPath = path("Empty.qvx");
    ASSERT_TRUE(empty.serializer().serialize(wxString(emptyPath), false));
    ImportFiltersWnd importer(&project(), nullptr);
    wxTEST_DIALOG(press(importer, ImportFiltersWnd::ID_OPEN), ChooseFile(otherPath));
    EXPECT_EQ(listed(*importer.filterList()), (Names{"Late", "Middle", "Critical"}));
    EXPECT_EQ(importer.fileText()->GetValue(), "Other.qvx");
    // Middle is selected before the second file opens, so the selection and the filters of the
    // first file must both be gone when OK collects the result.
    importer.filterList()->SetSelection(1);
    wxTEST_DIALOG(press(importer, ImportFiltersWnd::ID_OPEN), ChooseFile(emptyPath));
    EXPECT_TRUE(listed(*importer.filterList()).empty());
    EXPECT_EQ(importer.fileText()->GetValue(), "Empty.qvx");
    press(importer, wxID_OK);
    // The vector starts with an entry that has to disappear: getFilters replaces the content and
    // does not append. An empty choice still counts as success.
    std::vector<ActivityFilter> chosen{filter_named("stale")};
    EXPECT_TRUE(importer.getFilters(chosen));
    EXPECT_TRUE(chosen.empty());
}

TEST_F(FiltersTest, AnUnreadableFileIsNamedAndListsNothing)
{
    openPlan({});
    ProjectManager other;
    fill_project(other, 1);
    std::vector<ActivityFilter> theirs{filter_named("Kept")};
    other.setActivityFilters(theirs);
    std::string const otherPath = path("Other.qvx");
    ASSERT_TRUE(other.serializer().serialize(wxString(otherPath), false));
    // A file cut off after its filters: the reader gets the library, then fails.
    wxFFile whole(otherPath, "r");
    wxString content;
    // The text of a valid file is the base for the broken one, so the part up to the cut is known
    // to be readable.
    ASSERT_TRUE(whole.ReadAll(&content));
    std::string const brokenPath = path("Broken.qvx");
    {
        // The block closes the file, and so writes it out, before the import dialog reads it. Find
        // gives the start of the closing tag, and the 10 added is the length of "</filters>", so
        // the text ends right behind it.
        wxFFile broken(brokenPath, "w");
        broken.Write(content.Left(content.Find("</filters>") + 10));
    }
    std::string const missingPath = path("Missing.qvx");

    ImportFiltersWnd importer(&project(), nullptr);
    // A good file is loaded first, so the failed attempts have an old list that they must clear.
    wxTEST_DIALOG(press(importer, ImportFiltersWnd::ID_OPEN), ChooseFile(otherPath));
    ASSERT_EQ(listed(*importer.filterList()), (Names{"Kept"}));
    // The truncated file fails after its filters were read, the missing one before anything was.
    // Both must end the same way: one message, no lines, no loaded filters and no file name.
    for (std::string const& bad : {brokenPath, missingPath}) {
        m_captions.clear();
        wxTEST_DIALOG(press(importer, ImportFiltersWnd::ID_OPEN), ChooseFile(bad));
        EXPECT_EQ(m_captions, std::vector<wxString>{"Import Filters"}) << bad;
        EXPECT_TRUE(listed(*importer.filterList()).empty()) << bad;
        EXPECT_TRUE(importer.loadedFilters().empty()) << bad;
        EXPECT_TRUE(importer.fileText()->GetValue().empty()) << bad;
    }
    EXPECT_FALSE(importer.deserialize(brokenPath));
}

// Checks the dialog the menu opened, then cancels it.
class CancelFilters : public wxExpectModalBase<Filters, CancelFilters> {
protected:
    // Returns the result without sending a button event, since only the opening of the dialog
    // matters here.
    int OnInvoked(Filters* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Filters");
        EXPECT_EQ(dialog->availableList()->GetCount(), 1u);
        return wxID_CANCEL;
    }
};

TEST_F(FiltersTest, ToolsFiltersOpensTheDialogOrSaysItIsMissing)
{
    openPlan({filter_named("Only")});
    wxCommandEvent menu(wxEVT_MENU, 1105);
    wxTEST_DIALOG(m_view->ProcessEvent(menu), CancelFilters());
    EXPECT_TRUE(m_captions.empty());
    // With the handler removed, the menu item reports itself by a message with the caption
    // "Filters" and leaves the document untouched.
    viewDialogs().manage = nullptr;
    m_view->ProcessEvent(menu);
    EXPECT_EQ(m_captions, std::vector<wxString>{"Filters"});
    EXPECT_FALSE(m_document->IsModified());
}

// Reaches the cells of the criteria list by row and column, because a cell's control changes its
// type with the field. The typed helpers return null when the cell holds something else, which
// tells a test what the row offers.
class EditFilterTest : public FiltersTest {
protected:
    static FieldListCtrl::Row* row(EditFilterWnd& editor, unsigned index)
    {
        return editor.criteriaList()->row(editor.criteriaList()->rowIndexId(index));
    }
    static wxControl* cell(EditFilterWnd& editor, unsigned index, char const* column)
    {
        return row(editor, index)->control(column);
    }
    // No value control: nothing, or the blank text the list fills the first row's empty cells with.
    static bool blank(wxControl* control) { return control == nullptr || wxDynamicCast(control, wxStaticText); }
    static wxChoice* choiceAt(EditFilterWnd& editor, unsigned index, char const* column)
    {
        return wxDynamicCast(cell(editor, index, column), wxChoice);
    }
    static wxTextCtrl* textAt(EditFilterWnd& editor, unsigned index, char const* column)
    {
        return wxDynamicCast(cell(editor, index, column), wxTextCtrl);
    }
    static void chooseText(wxChoice* choice, wxString const& text)
    {
        // The search minds case, and an entry that is not listed fails here instead of passing an
        // invalid index on to the choice.
        int const index = choice->FindString(text, true);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        choose(choice, index);
    }
    // Called anew after each edit. Choosing another field puts a different criterion object in the
    // row's place, so pointers from an earlier call must not be used afterwards.
    static std::vector<Criteria const*> criteria(ActivityFilter const& filter)
    {
        std::vector<Criteria const*> all;
        filter.getAllCriteria(all);
        return all;
    }
    // The cast is unchecked, so the criterion must be a number; an index beyond the end makes at()
    // throw.
    static NumberCriteria const& number(ActivityFilter const& filter, std::size_t index)
    {
        return static_cast<NumberCriteria const&>(*criteria(filter).at(index));
    }
};

TEST_F(EditFilterTest, FieldChoiceListsTheFixedFieldsThenTheCodesAndAPendingRowWaitsForOne)
{
    openPlan({});
    ActivityFilter filter("Untitled", true);
    EditFilterWnd editor(m_view, &filter, nullptr);
    EXPECT_EQ(editor.criteriaList()->rowCount(), 0u);
    press(editor, EditFilterWnd::ID_ADD_NEW);
    // The first press leaves a row without a field. The second is refused with a message until
    // that row gets one or is removed, so there is still one row.
    press(editor, EditFilterWnd::ID_ADD_NEW);
    EXPECT_EQ(m_captions, std::vector<wxString>{"Already Creating a Criteria"});
    ASSERT_EQ(editor.criteriaList()->rowCount(), 1u);
    wxChoice* const field = choiceAt(editor, 0, "Field");
    // 24 fixed fields plus the two codes of the plan make 26, with the codes at 24 and 25 in the
    // order they were added.
    ASSERT_EQ(field->GetCount(), 26u);
    EXPECT_EQ(field->GetString(0), "ID");
    EXPECT_EQ(field->GetString(23), "Estimated Finish");
    EXPECT_EQ(field->GetString(24), "Phase");
    EXPECT_EQ(field->GetString(25), "Area");
    EXPECT_EQ(field->GetSelection(), wxNOT_FOUND);
    // A row without a chosen field has no criterion behind it, so the filter is still empty.
    EXPECT_TRUE(criteria(filter).empty());

    // Removing the pending row changes no criterion and allows a new one.
    editor.criteriaList()->setSelection(editor.criteriaList()->rowIndexId(0));
    press(editor, EditFilterWnd::ID_REMOVE);
    EXPECT_EQ(editor.criteriaList()->rowCount(), 0u);
    EXPECT_FALSE(editor.creatingCriteria());
    press(editor, EditFilterWnd::ID_ADD_NEW);
    // Choosing a field is what creates the criterion and ends the pending state.
    chooseText(choiceAt(editor, 0, "Field"), "Description");
    ASSERT_EQ(criteria(filter).size(), 1u);
    EXPECT_FALSE(editor.creatingCriteria());
    // A text criterion left alone holds a single space though its box is empty.
    EXPECT_EQ(static_cast<StringCriteria const*>(criteria(filter)[0])->getValue1(), " ");
    EXPECT_TRUE(textAt(editor, 0, "Value 1")->GetValue().empty());
    EXPECT_EQ(choiceAt(editor, 0, "Equality")->GetStringSelection(), "Is Equal To");
    EXPECT_EQ(choiceAt(editor, 0, "Equality")->GetCount(), 6u);

    // A second field in the same row replaces the criterion in place.
    press(editor, EditFilterWnd::ID_ADD_NEW);
    chooseText(choiceAt(editor, 1, "Field"), "Total Float");
    // Row 0 changes from text to an activity code while row 1 exists, so the new criterion must
    // land at index 0 and leave Total Float at 1.
    chooseText(choiceAt(editor, 0, "Field"), "Phase");
    ASSERT_EQ(criteria(filter).size(), 2u);
    EXPECT_EQ(criteria(filter)[0]->getType(), CriteriaType::ActivityCode);
    EXPECT_EQ(criteria(filter)[1]->getField(), "Total Float");
    wxChoice* const values = choiceAt(editor, 0, "Value 1");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetCount(), 2u);
    // The new code criterion has no value yet, so nothing is selected until the test picks one of
    // the two values of Phase.
    EXPECT_EQ(values->GetSelection(), wxNOT_FOUND);
    chooseText(values, "Build");
    EXPECT_EQ(static_cast<ActivityCodeCriteria const*>(criteria(filter)[0])->getValue(), "Build");
    EXPECT_EQ(choiceAt(editor, 1, "Equality")->GetCount(), 8u);
    EXPECT_EQ(textAt(editor, 1, "Value 1")->GetValue(), "0");

    press(editor, wxID_OK);
    EXPECT_EQ(filter.getName(), "Untitled");
    EXPECT_EQ(criteria(filter).size(), 2u);
}

TEST_F(EditFilterTest, NumberBoxesShowLosslesslyAndRangesAddAndRemoveTheUpperEnd)
{
    openPlan({});
    ActivityFilter filter("Numbers", true);
    for (double value : {5.0, 2.5, 1.25, 3000000000.0}) {
        // The 9 is an upper end that the operator does not use. It is there to show later that
        // switching to a range resets it and does not bring it to light.
        NumberCriteria const criterion("Total Float", "Is Equal To", value, 9);
        filter.addCriteria(&criterion);
    }
    NumberCriteria const range("Free Float", "Within Range", 1, 2.75);
    filter.addCriteria(&range);
    EditFilterWnd editor(m_view, &filter, nullptr);
    std::vector<std::string> shown;
    for (unsigned index = 0; index < 5; ++index)
        shown.push_back(textAt(editor, index, "Value 1")->GetValue().utf8_string());
    EXPECT_EQ(shown, (Names{"5", "2.50", "1.25", "3000000000", "1"}));
    EXPECT_EQ(textAt(editor, 4, "Value 2")->GetValue(), "2.75");
    EXPECT_TRUE(blank(cell(editor, 0, "Value 2")));

    // Half-typed or cleared text keeps the number; a number that reads is taken.
    wxTextCtrl* const box = textAt(editor, 0, "Value 1");
    // SetValue sends a text event each time. "abc" and the empty text do not read as numbers and
    // leave the 5 in place, while "7." does read and gives 7.
    for (char const* typed : {"abc", "", "7."})
        box->SetValue(typed);
    EXPECT_EQ(number(filter, 0).getValue1(), 7.0);
    box->SetValue("7.5");
    EXPECT_EQ(number(filter, 0).getValue1(), 7.5);

    // Into a range: a box showing 0 and value 2 reset; range to range keeps it; out of range removes it.
    chooseText(choiceAt(editor, 0, "Equality"), "Within Range");
    ASSERT_NE(textAt(editor, 0, "Value 2"), nullptr);
    EXPECT_EQ(textAt(editor, 0, "Value 2")->GetValue(), "0");
    // The unused 9 has been replaced by 0, and the box and the criterion agree on it.
    EXPECT_EQ(number(filter, 0).getValue2(), 0.0);
    textAt(editor, 0, "Value 2")->SetValue("12");
    chooseText(choiceAt(editor, 0, "Equality"), "Not Within Range");
    EXPECT_EQ(number(filter, 0).getValue2(), 12.0);
    EXPECT_EQ(textAt(editor, 0, "Value 2")->GetValue(), "12");
    chooseText(choiceAt(editor, 0, "Equality"), "Greater Than");
    // The list is laid out and pending events are handled first, so the check sees the row after
    // the box has gone.
    editor.criteriaList()->Layout();
    settle();
    EXPECT_TRUE(blank(cell(editor, 0, "Value 2")));
    // The box has gone but the criterion keeps its 12, so the second value is reset on entering a
    // range and not on leaving it.
    EXPECT_EQ(number(filter, 0).getValue2(), 12.0);
    EXPECT_EQ(number(filter, 0).getEquality(), "Greater Than");

    // A text range row that becomes a date field keeps no upper end.
    chooseText(choiceAt(editor, 4, "Field"), "Early Start");
    settle();
    EXPECT_NE(wxDynamicCast(cell(editor, 4, "Value 1"), DateField), nullptr);
    EXPECT_TRUE(blank(cell(editor, 4, "Value 2")));
    EXPECT_EQ(criteria(filter)[4]->getType(), CriteriaType::DateTime);
}

TEST_F(EditFilterTest, RowsKeepEditingTheirOwnCriteriaAfterARemoval)
{
    openPlan({});
    ActivityFilter filter("Rows", true);
    for (char const* text : {"a", "b", "c"}) {
        StringCriteria const criterion("ID", "Contains", text, " ");
        filter.addCriteria(&criterion);
    }
    EditFilterWnd editor(m_view, &filter, nullptr);
    // Loading leaves the last row selected: Remove takes the last criterion.
    press(editor, EditFilterWnd::ID_REMOVE);
    ASSERT_EQ(criteria(filter).size(), 2u);
    // Rows a and b are left, and removing the first shifts b from index 1 to 0.
    editor.criteriaList()->setSelection(editor.criteriaList()->rowIndexId(0));
    press(editor, EditFilterWnd::ID_REMOVE);
    ASSERT_EQ(criteria(filter).size(), 1u);
    // The box was made for b at its old index. Typing must reach the criterion now at index 0, so
    // the rows may not hold on to their former positions.
    textAt(editor, 0, "Value 1")->SetValue("typed");
    EXPECT_EQ(static_cast<StringCriteria const*>(criteria(filter)[0])->getValue1(), "typed");
}

TEST_F(EditFilterTest, CancelRestoresTheFilterAndOkKeepsTheEdits)
{
    openPlan({});
    ActivityFilter original("Mixed", true);
    StringCriteria const text("Description", "Within Range", "a", "m");
    NumberCriteria const number("Percent Complete", "Less Than", 50, 0);
    DateTimeCriteria const date("Late Finish", "Within Range", pt::ptime(gr::date(2024, 3, 4), pt::hours(8)),
                                pt::ptime(gr::date(2024, 4, 1)));
    CalendarCriteria const calendar("Calendar", "Is Equal To", "Gone");
    ActivityCodeCriteria const code("Phase", "Is Not Equal To", "Design");
    // The element type is spelled out because pointers to five different classes have no common
    // type that a bare list could deduce.
    for (Criteria const* criterion : std::vector<Criteria const*>{&text, &number, &date, &calendar, &code})
        original.addCriteria(criterion);
    std::string const before = text_of(original);

    // Touches the name, the match rule, values, an operator, a field and the number of rows. It is
    // run once with Cancel and once with OK on equal copies.
    auto const edit = [&](EditFilterWnd& editor) {
        editor.nameText()->SetValue("Changed");
        editor.matchAnyRadio()->SetValue(true);
        wxCommandEvent any(wxEVT_RADIOBUTTON, EditFilterWnd::ID_MATCH_ANY);
        editor.ProcessWindowEvent(any);
        textAt(editor, 0, "Value 2")->SetValue("z");
        textAt(editor, 1, "Value 1")->SetValue("75");
        chooseText(choiceAt(editor, 2, "Equality"), "Later Than");
        chooseText(choiceAt(editor, 4, "Value 1"), "Build");
        // Changing the field replaces the criterion, so the "z" typed just before is lost and the
        // operator goes back to "Is Equal To".
        chooseText(choiceAt(editor, 0, "Field"), "ID");
        // Row 3 is the calendar criterion. Removing it last keeps the row numbers used above
        // valid.
        editor.criteriaList()->setSelection(editor.criteriaList()->rowIndexId(3));
        press(editor, EditFilterWnd::ID_REMOVE);
    };
    ActivityFilter cancelled = original;
    {
        EditFilterWnd editor(m_view, &cancelled, nullptr);
        // A calendar the storepoint no longer has selects nothing, and the stored name stays.
        EXPECT_EQ(choiceAt(editor, 3, "Value 1")->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(choiceAt(editor, 3, "Value 1")->GetCount(),
                  layout().SP()->activityManager()->getCalendars().size());
        EXPECT_EQ(choiceAt(editor, 4, "Value 1")->GetStringSelection(), "Design");
        edit(editor);
        // The editor writes into the filter while the user edits, so Cancel has to restore the
        // earlier state and cannot simply close.
        EXPECT_NE(text_of(cancelled), before);
        press(editor, wxID_CANCEL);
    }
    EXPECT_EQ(text_of(cancelled), before);

    ActivityFilter accepted = original;
    {
        EditFilterWnd editor(m_view, &accepted, nullptr);
        edit(editor);
        press(editor, wxID_OK);
    }
    EXPECT_EQ(accepted.getName(), "Changed");
    EXPECT_FALSE(accepted.getMatchesAll());
    std::vector<Criteria const*> const kept = criteria(accepted);
    // Five criteria less the calendar leave four, so the code criterion moves from index 4 to 3.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0]->getField(), "ID");
    EXPECT_EQ(kept[0]->getEquality(), "Is Equal To");
    EXPECT_EQ(static_cast<NumberCriteria const*>(kept[1])->getValue1(), 75.0);
    EXPECT_EQ(kept[2]->getEquality(), "Later Than");
    // A date left untouched keeps its stored time of day.
    EXPECT_EQ(static_cast<DateTimeCriteria const*>(kept[2])->getValue1(), pt::ptime(gr::date(2024, 3, 4), pt::hours(8)));
    EXPECT_EQ(static_cast<ActivityCodeCriteria const*>(kept[3])->getValue(), "Build");
}

TEST_F(EditFilterTest, ACriterionOfAMissingCodeIsDroppedOnOpeningUnlessCancelled)
{
    openPlan({});
    ActivityFilter original("Codes", true);
    // The plan has the codes Phase and Area, so this criterion refers to nothing, whereas "phase"
    // differs from an existing code in case alone.
    ActivityCodeCriteria const gone("Removed Code", "Is Equal To", "X");
    ActivityCodeCriteria const phase("phase", "Is Equal To", "Build");
    original.addCriteria(&gone);
    original.addCriteria(&phase);
    for (int button : {wxID_CANCEL, wxID_OK}) {
        m_captions.clear();
        ActivityFilter filter = original;
        EditFilterWnd editor(m_view, &filter, nullptr);
        EXPECT_EQ(m_captions, std::vector<wxString>{"Invalid Activity Code Criteria"});
        // The other code matches without regard to case, yet its values come only from an exact name.
        ASSERT_EQ(editor.criteriaList()->rowCount(), 1u);
        EXPECT_EQ(choiceAt(editor, 0, "Value 1")->GetCount(), 0u);
        press(editor, button);
        // The criterion is dropped on opening. OK confirms that and leaves one, while Cancel
        // brings back both.
        EXPECT_EQ(criteria(filter).size(), button == wxID_OK ? 1u : 2u);
        if (button == wxID_CANCEL) {
            EXPECT_EQ(text_of(filter), text_of(original));
        }
    }
}

TEST_F(EditFilterTest, DatesThePickerCannotShowShowTodayAndKeepTheirValue)
{
    openPlan({});
    // Fixes the present at 10:00 on 6 May 2024 for the rest of the test, so the starting date of a
    // fresh criterion is known.
    schedule::ScopedClock const clock([] { return pt::ptime(gr::date(2024, 5, 6), pt::hours(10)); });
    ActivityFilter filter("Dates", true);
    // An unset time and an infinite one have no day to show in a picker; the third value is an
    // ordinary date for comparison.
    for (pt::ptime const& value : {pt::ptime(), pt::ptime(pt::pos_infin), pt::ptime(gr::date(2024, 3, 4))}) {
        DateTimeCriteria const criterion("Early Start", "Is Equal To", value, value);
        filter.addCriteria(&criterion);
    }
    std::string const before = text_of(filter);
    {
        EditFilterWnd editor(m_view, &filter, nullptr);
        // The two pickers fall back to the machine's own day, not to the day set by the clock
        // above.
        for (unsigned index = 0; index < 2; ++index)
            EXPECT_EQ(wxDynamicCast(cell(editor, index, "Value 1"), DateField)->GetValue().GetDateOnly(),
                      wxDateTime::Today())
                << index;
        EXPECT_EQ(ptime_from_wx(wxDynamicCast(cell(editor, 2, "Value 1"), DateField)->GetValue()),
                  pt::ptime(gr::date(2024, 3, 4)));
        press(editor, wxID_OK);
    }
    EXPECT_EQ(text_of(filter), before);

    // A fresh date criterion starts on the clock's day; a picked day reaches it.
    EditFilterWnd editor(m_view, &filter, nullptr);
    chooseText(choiceAt(editor, 0, "Field"), "Late Start");
    auto const* fresh = static_cast<DateTimeCriteria const*>(criteria(filter)[0]);
    // The fresh criterion starts at midnight although the clock says 10:00, so just the day is
    // taken over.
    EXPECT_EQ(fresh->getValue1(), pt::ptime(gr::date(2024, 5, 6)));
    auto* const picker = wxDynamicCast(cell(editor, 0, "Value 1"), DateField);
    picker->pick(wx_from_ptime(pt::ptime(gr::date(2024, 7, 1))));
    // The criterion is fetched again after the pick, so the check does not rest on a pointer taken
    // before the edit.
    fresh = static_cast<DateTimeCriteria const*>(criteria(filter)[0]);
    EXPECT_EQ(fresh->getValue1(), pt::ptime(gr::date(2024, 7, 1)));
}

} // namespace
