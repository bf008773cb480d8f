#include "document/useridentity.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

wxString userName()
{
    char const* const user = std::getenv("USER");
    return user == nullptr ? wxString() : wxString::FromUTF8(user);
}

wxString computerName()
{
    char name[257] = {};
    if (::gethostname(name, 256) != 0)
        return wxString();
    // A name that fills the buffer may come without its terminator.
    name[256] = '\0';
    return wxString::FromUTF8(name, std::strlen(name));
}
