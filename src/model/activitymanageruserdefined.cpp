/*
 * Keeps three separate libraries of user-defined fields, for activities, for activity codes and
 * for the values of those codes, in step with the data their owners hold. Replacing a library
 * first swaps the new one in, then walks the owners and erases each value whose field uuid the new
 * library lacks. For activities the erased values are handed back, so that they can be written
 * again later. Adding, removing and looking up a field work on the library alone and walk no
 * owners.
 */
#include <utility>
#include <vector>

#include "model/activitycode.h"
#include "model/activitymanager.h"

namespace {

// Collected before erasing, so the walk over the owner's values stays valid.
std::vector<boost::uuids::uuid> fieldsOutside(UserDefinedData const& data,
                                              UserDefinedFieldLibrary const& library)
{
    std::vector<boost::uuids::uuid> outside;
    for (auto const& value : data.values()) {
        if (!library.hasId(value.first))
            outside.push_back(value.first);
    }
    return outside;
}

bool hasField(UserDefinedFieldLibrary const& library, UserDefinedField const& field)
{
    // The uuid and the name are looked up on their own: they need not belong to the same field.
    return library.hasId(field.id()) && library.hasName(field.name());
}

} // namespace

// The list of erased values is dropped here, so a caller who may need to undo the change has to
// call replaceUserDefinedFieldsLibrary itself.
void ActivityManager::setUserDefinedFieldsLibrary(UserDefinedFieldLibrary library)
{
    replaceUserDefinedFieldsLibrary(std::move(library));
}

// With fields A and B replaced by B and C, an activity holding values for A and B loses A and
// keeps B. The result then has one entry for it, with the activity's uuid, the uuid of A and the
// old value.
std::vector<ActivityManager::ErasedUserDefinedValue>
ActivityManager::replaceUserDefinedFieldsLibrary(UserDefinedFieldLibrary library)
{
    // The swap has to come before the walk, which compares against the member and must see the new
    // fields.
    std::swap(m_userDefinedFields, library);
    std::vector<ErasedUserDefinedValue> erased;
    for (Activity* activity : m_activities) {
        for (auto const& field : fieldsOutside(activity->getUserDefinedData(), m_userDefinedFields)) {
            // The value is copied into the result before the erase below, after which it could no
            // longer be read.
            erased.push_back({activity->getUuid(), field, *activity->userDefinedData(field)});
            activity->eraseUserDefinedData(field);
        }
    }
    return erased;
}

// Writes back values only and leaves the library as it is. An entry whose activity is no longer
// found by its uuid is skipped.
void ActivityManager::restoreUserDefinedData(std::vector<ErasedUserDefinedValue> const& values)
{
    for (ErasedUserDefinedValue const& value : values) {
        boost::optional<Activity const*> const activity = getActivity(value.activity);
        if (activity)
            mutableActivity(*activity)->setUserDefinedData(value.field, value.value);
    }
}

bool ActivityManager::addUserDefinedField(UserDefinedField const& field)
{
    return m_userDefinedFields.insert(field);
}

// The uuid alone decides what is removed; the name in the given field is ignored.
bool ActivityManager::removeUserDefinedField(UserDefinedField const& field)
{
    return m_userDefinedFields.erase(field.id());
}

bool ActivityManager::hasUserDefinedField(UserDefinedField const& field) const
{
    return hasField(m_userDefinedFields, field);
}

bool ActivityManager::hasUserDefinedField(boost::uuids::uuid const& id) const
{
    return m_userDefinedFields.hasId(id);
}

// Unlike the replacement for activities, this returns no record of the erased values.
void ActivityManager::setCodesUserDefinedFieldsLibrary(UserDefinedFieldLibrary library)
{
    std::swap(m_codesUserDefinedFields, library);
    for (auto const& code : m_activityCodes) {
        for (auto const& field : fieldsOutside(code->getUserDefinedData(), m_codesUserDefinedFields))
            code->eraseUserDefinedData(field);
    }
}

bool ActivityManager::addCodesUserDefinedField(UserDefinedField const& field)
{
    return m_codesUserDefinedFields.insert(field);
}

bool ActivityManager::removeCodesUserDefinedField(UserDefinedField const& field)
{
    return m_codesUserDefinedFields.erase(field.id());
}

bool ActivityManager::hasCodesUserDefinedField(UserDefinedField const& field) const
{
    return hasField(m_codesUserDefinedFields, field);
}

bool ActivityManager::hasCodesUserDefinedField(boost::uuids::uuid const& id) const
{
    return m_codesUserDefinedFields.hasId(id);
}

void ActivityManager::setCodeValuesUserDefinedFieldsLibrary(UserDefinedFieldLibrary library)
{
    std::swap(m_codeValuesUserDefinedFields, library);
    for (auto const& code : m_activityCodes) {
        for (auto const& value : code->getValues()) {
            // Each code value has its own data, so the fields to erase are collected anew for each
            // one.
            for (auto const& field :
                 fieldsOutside(code->getUserDefinedValueData(value), m_codeValuesUserDefinedFields))
                code->eraseUserDefinedValueData(value, field);
        }
    }
}

bool ActivityManager::addCodeValuesUserDefinedField(UserDefinedField const& field)
{
    return m_codeValuesUserDefinedFields.insert(field);
}

bool ActivityManager::removeCodeValuesUserDefinedField(UserDefinedField const& field)
{
    return m_codeValuesUserDefinedFields.erase(field.id());
}

bool ActivityManager::hasCodeValuesUserDefinedField(UserDefinedField const& field) const
{
    return hasField(m_codeValuesUserDefinedFields, field);
}

bool ActivityManager::hasCodeValuesUserDefinedField(boost::uuids::uuid const& id) const
{
    return m_codeValuesUserDefinedFields.hasId(id);
}
