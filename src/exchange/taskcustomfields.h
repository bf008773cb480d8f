#pragma once

// A task's custom fields in a Microsoft Project file, as the import sees them: its text fields, which become
// activity codes, and the others (numbers, costs, durations, dates, flags, enterprise fields, outline codes),
// which the import leaves out and names.

#include <string>
#include <vector>

namespace mpp {
struct project_file;
struct project_task;
} // namespace mpp

namespace qvlimp {

// The number of a text field's name ("Text7" gives 7); 0 for any other name.
int textFieldNumber(std::string const& name);

struct TaskFieldValue {
    // The field's own name ("Text3", "Number1"), empty when the file gives none.
    std::string field;
    // The field as the user knows it: its alias and name ("'Grade' (Enterprise Text1)"), its name, or its
    // number in the file.
    std::string shown;
    std::string value;
};

// The task's custom field values that hold something, in the file's order: the extra fields of an MPX file
// (its custom fields alone), then the extended attributes and outline codes of Microsoft Project XML. A value
// holds nothing when it is empty, a flag that is not set, a number, cost or duration of zero, or an MPX date
// "NA"; a value of a lookup table given by its ID alone is read from the field's list.
std::vector<TaskFieldValue> taskFieldValues(mpp::project_file const& file, mpp::project_task const& task);

} // namespace qvlimp
