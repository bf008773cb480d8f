#pragma once

// Who holds a project open, as the lock file records it.

#include <wx/string.h>

// The environment variable USER as UTF-8; empty when unset.
wxString userName();

// The host name (at most 256 bytes) as UTF-8.
wxString computerName();
