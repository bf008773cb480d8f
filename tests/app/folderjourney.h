#pragma once

// A journey of the real program with a folder of its own in the journey's home for the files it writes and
// reads, and no document open before or after it: a project another journey left open (and changed) would be
// asked about when this one opens.

#include <string>

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include "app/quorvalapp.h"
#include "journey.h"
#include "journeysupport.h"

class FolderJourney : public ::testing::Test {
protected:
    explicit FolderJourney(std::string name) : m_name(std::move(name)) {}

    void SetUp() override
    {
        closeAll();
        m_folder = journeyWorld().home + "/" + m_name;
        wxFileName::Mkdir(wxString::FromUTF8(m_folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void TearDown() override { closeAll(); }

    static void closeAll() { journey::closeAllDocuments(); }
    static wxDocManager* manager() { return wxGetApp().m_docManager; }
    std::string path(std::string const& name) const { return m_folder + "/" + name; }
    static void choose(wxDocument* document, int id) { journey::choose(document, id); }
    static ProjectDocument* newestOtherThan(wxDocument const* document)
    {
        return journey::newestOtherThan(document);
    }
    static ActivityManager& activities(wxDocument* document) { return journey::activities(document); }

    std::string m_folder;

private:
    std::string m_name;
};
