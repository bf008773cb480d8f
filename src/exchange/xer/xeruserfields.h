#pragma once

// The user-defined fields of activities in Primavera's UDFTYPE and UDFVALUE tables: which of the model's
// field types a file holds and as what, read back by the same rule, and the columns the export writes.

#include <string>

#include <boost/optional.hpp>

#include "exchange/xer/xer.h"
#include "model/userdefined.h"

namespace xer {

// Whether a file holds fields of the type: every type but a duration, which Primavera has no field for.
bool holdsUserFieldType(UserDefinedType type);
// The same as a set of type bits (one bit, 1 << type, for each type held).
unsigned heldUserFieldTypes();

// The model's type of a file's field from its logical_data_type and udf_type_name; none for a kind that
// has no type in the model (code and indicator fields, a kind unknown here).
boost::optional<UserDefinedType> userFieldTypeOf(std::string const& logicalDataType,
                                                 std::string const& typeName);

// The value of a UDFVALUE row for a field of the type, from the row's udf_date, udf_number and udf_text;
// none when the row leaves the value's column empty. Throws std::runtime_error for a text that does not read
// as a value of the type.
boost::optional<UserDefinedValue> readUserFieldValue(UserDefinedType type, std::string const& date,
                                                     std::string const& number, std::string const& text);

// The columns of the two tables. A UDFTYPE row carries the field; a UDFVALUE row the field, the activity and
// its project.
namespace udf {
extern Column const TypeId;
extern Column const TableName;
extern Column const TypeName;
extern Column const TypeLabel;
extern Column const LogicalDataType;
extern Column const SuperFlag;
extern Column const IndicatorExpression;
extern Column const SummaryIndicatorExpression;
extern Column const ForeignId;
extern Column const ProjectId;
extern Column const Date;
extern Column const Number;
extern Column const Text;
extern Column const CodeId;
} // namespace udf

} // namespace xer
