#include "document/copynames.h"

#include <limits.h>

#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/docview.h>

#include "document/projectdocument.h"
#include "documentfixture.h"

namespace {

// A copy's file name gives back the name of the project it stands for, through any number of copies of
// copies; what is no copy of this program stands for nothing.
TEST(CopyNames, ACopyStandsForTheProjectItsNameKeeps)
{
    struct Case {
        char const* file;
        char const* project;
    };
    Case const cases[] = {
        {"Plan-1a2b3c4d.autosave3.qvx", "Plan-1a2b3c4d.qvx"},
        {"Plan-1a2b3c4d.crash2.qvx", "Plan-1a2b3c4d.qvx"},
        {"unnamed2-n48284e6e.crash1.qvx", "unnamed2-n48284e6e.qvx"},
        // What older releases named the copies of a recovered copy: each generation is taken off.
        {"unnamed1-n88f3fd26.crash1-0f4864c0.crash1.qvx", "unnamed1-n88f3fd26.qvx"},
        {"Garage-1848d3cc.crash1-00c0ffee.autosave2-12345678.crash4.qvx", "Garage-1848d3cc.qvx"},
        // A project whose own name looks like a copy keeps that name.
        {"Old.autosave3-1a2b3c4d.autosave1.qvx", "Old.autosave3-1a2b3c4d.qvx"},
        {"Plan.final-00000001.autosave3.qvx", "Plan.final-00000001.qvx"},
        // Only project files are copies of the program's own.
        {"Plan.final-00000001.autosave3.xml", ""},
        {"server-1a2b3c4d.crash1.log", ""},
        {"Plan-1a2b3c4d.crash1.qvx.part", ""},
        {"Plan.qvx", ""},
        {"Plan.autosave3.qvx", ""},
        {"Plan-1a2b3c4d.autosave.qvx", ""},
        {"Plan-xyz.crash1.qvx", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        auto const project = copynames::originalName(wxString::FromUTF8(c.file));
        EXPECT_EQ(project ? project->utf8_string() : std::string(), c.project);
    }
}

class CopyNamesOfDocuments : public DocumentFixture {};

// A project opened from a copy (as a recovered project is) has its copies named after the project the copy
// stands for: one generation never grows into the next.
TEST_F(CopyNamesOfDocuments, TheCopiesOfACopyKeepTheProjectsName)
{
    ProjectDocument* const plan = open(writeProject("Plan.qvx"));
    ASSERT_NE(plan, nullptr);
    wxString const name = copynames::autoSaveName(*plan);
    ProjectDocument* const copy =
        open(writeProject(copynames::copyName(name, 1, copynames::CopyKind::Crash).utf8_string()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copynames::autoSaveName(*copy), name);
    copy->becomeRecovered(plan->GetFilename());
    EXPECT_EQ(copynames::autoSaveName(*copy), name);
    EXPECT_TRUE(copy->IsModified());
    EXPECT_EQ(copy->GetUserReadableName(), "Plan.qvx (recovered)");
    EXPECT_EQ(copy->recordName(), plan->GetFilename());
}

// Names longer than a copy's name may be are cut on a character's boundary: every copy's name fits in a file
// name, stands for the project it was made of, and two projects alike up to the cut keep their own copies.
TEST(CopyNames, ALongNameIsCutToFitAFileName)
{
    std::string const cjk = "\xe5\xb7\xa5";
    struct Case {
        char const* what;
        std::string stem;
    };
    Case const cases[] = {
        {"ascii", std::string(250, 'a')},
        {"three-byte characters",
         [&cjk] {
             std::string stem;
             for (int n = 0; n < 84; ++n)
                 stem += cjk;
             return stem;
         }()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<wxString> names;
        for (char const* last : {"1", "2"}) {
            wxDocument document;
            document.SetFilename(wxString::FromUTF8("/tmp/" + c.stem + last + ".qvx"));
            document.SetDocumentSaved(true);
            wxString const name = copynames::autoSaveName(document);
            names.insert(name);
            for (auto const kind : {copynames::CopyKind::Timer, copynames::CopyKind::Crash}) {
                wxString const copy = copynames::copyName(name, UINT32_MAX, kind);
                std::string const bytes = copy.utf8_string();
                EXPECT_LE(bytes.size(), static_cast<std::size_t>(NAME_MAX)) << bytes;
                EXPECT_EQ(wxString::FromUTF8(bytes), copy) << "cut inside a character";
                EXPECT_EQ(copynames::originalName(copy), name);
            }
        }
        EXPECT_EQ(names.size(), 2u);
    }
}

// Which files of the folder are copies of the program's own, which the timer and the old copies' question
// may remove: only its project files of either kind's name.
TEST(CopyNames, OnlyTheProgramsProjectFilesAreItsCopies)
{
    struct Case {
        char const* file;
        bool own;
    };
    Case const cases[] = {
        {"Plan-1a2b3c4d.autosave3.qvx", true},
        {"Plan-1a2b3c4d.crash2.qvx", true},
        {"Plan.crash1.qvx", true},
        {"server.crash1.log", false},
        {"notes.autosave2.txt", false},
        {"Plan-1a2b3c4d.crash2.qvx.part", false},
        {"Plan.autosave3.qvx.bak", false},
        {"Plan.autosave.qvx", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(copynames::isOwnCopy(wxString::FromUTF8(c.file)), c.own) << c.file;
}

} // namespace
