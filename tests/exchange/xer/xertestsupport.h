#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "document/projectmanager.h"
#include "exchange/xer/export_xer.h"
#include "exchange/xer/import_xer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"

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
