#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/projectmanager.h"
#include "exchange/xer/export_xer.h"
#include "exchange/xer/import_xer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"

// An XER text built table by table, as Primavera lays one out; `cut` keeps only the text's first bytes.
class XerText {
public:
    XerText& table(std::string const& name, std::vector<std::string> const& fields)
    {
        m_text += "%T\t" + name + "\n";
        return line("%F", fields);
    }
    XerText& row(std::vector<std::string> const& values) { return line("%R", values); }
    XerText& raw(std::string const& text)
    {
        m_text += text;
        return *this;
    }
    std::string text() const { return m_text + "%E\n"; }
    // The text up to the first place `at` occurs, as a copy broken off there leaves it.
    std::string cut(std::string const& at) const { return m_text.substr(0, m_text.find(at)); }

private:
    XerText& line(char const* marker, std::vector<std::string> const& values)
    {
        m_text += marker;
        for (std::string const& value : values) {
            m_text += "\t" + value;
        }
        m_text += "\n";
        return *this;
    }

    std::string m_text = "ERMHDR\t19.12\t2024-01-02\tProject\tadmin\tAdmin\tdbx\tProject Management\tUSD\n";
};

// A project with one empty storepoint shown by its active layout.
struct XerProject {
    explicit XerProject(bool standardCalendars = false)
    {
        pm.createBlankStorepoint("Current", standardCalendars);
    }
    Storepoint& sp() const { return *pm.getActiveLayout()->SP(); }
    ActivityManager& am() const { return *sp().activityManager(); }

    ProjectManager pm;
};

// Answers the import's question as the dialog starts out, and every other question through a fake.
class XerImportTestBase {
protected:
    XerImportTestBase()
        : m_previous(qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>()))
    {
    }
    ~XerImportTestBase() { qvlimp::setXerImportDialog(m_previous); }

    bool importFile(ProjectManager& pm, std::string const& path)
    {
        qvlimp::XerImportEngine engine(&pm);
        engine.setFileName(wxString::FromUTF8(path));
        return engine.run();
    }

    // The test program runs once per locale at the same time, so each process keeps its own files.
    static std::string tempPath(std::string const& name)
    {
        return ::testing::TempDir() + "xer-" + std::to_string(::getpid()) + "-" + name;
    }

    std::string writeFile(std::string const& name, std::string const& content)
    {
        std::string const path = tempPath(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string exportText(ProjectManager const& pm,
                           qvlexp::XerCodeConversion conversion = qvlexp::XER_NO_WBS)
    {
        auto options = std::make_shared<qvlexp::XerExportOptions>();
        options->codeConversion = conversion;
        qvlexp::XerExportEngine engine(&pm, options);
        std::ostringstream out;
        engine.writeXer(out);
        return out.str();
    }

    ScopedFakeExchangeUi fake;

private:
    std::shared_ptr<qvlimp::XerImportDialog> m_previous;
};
